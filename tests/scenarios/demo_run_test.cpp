// The built-in demo's whole level, played by the real binary with the pointer only: every
// station printed as it is reached, the groomed dog's photo written, the reward stored; and a
// second run on the same data numbering the photo on.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "run_binary.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

// The demo's own lines, without its shots (they cost time and land in the working directory).
std::string demo_without_shots() {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/src/content/scripts/demo.txt");
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("shot ", 0) != 0) out += line + "\n";
  return out;
}

// The level part of the demo (from the start button on) for the level at build index
// `level`, started there with --level: its stations and checks, the stored level its own.
std::string demo_level_part(int level) {
  std::istringstream demo(demo_without_shots());
  std::string line;
  std::string out =
      "until state Menu 6\nnote setting money 100\nnote setting SavedPictureCount 0\n";
  bool started = false;
  while (std::getline(demo, line)) {
    started = started || line == "click StartButton";
    if (!started) continue;
    out += (line.rfind("expect setting Level ", 0) == 0
                ? "expect setting Level " + std::to_string(level)
                : line) +
           "\n";
  }
  return out;
}

// The levels as the game reads them, by name.
std::vector<std::string> level_names() {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/src/content/levels.json");
  const auto levels = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& level : levels.at("levels"))
    names.push_back(level.at("name").get<std::string>());
  return names;
}

constexpr int kFirstLevelIndex = 2;  // the splash and the loader come first in the build

nlohmann::json stored(const std::filesystem::path& data) {
  std::ifstream in(data / "settings.json");
  return nlohmann::json::parse(in);
}

TEST(DemoRun, TheWholeLevelPlaysToTheShowroomAndASecondRunNumbersThePhotoOn) {
  test::TempDir dir;
  const auto script = dir.path() / "demo.txt";
  std::ofstream(script) << demo_without_shots();
  const auto data = dir.path() / "data";
  const std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--script",
                                         script.string()};

  auto first = test::run_salon(args);
  ASSERT_EQ(first.exit_code, 0) << first.output;
  for (const char* station : {"Cutting", "Idle", "Shower", "Wash", "Fan", "Acc", "Showroom"})
    EXPECT_NE(first.output.find(std::string("station: ") + station), std::string::npos)
        << station << " was not printed:\n"
        << first.output;
  EXPECT_TRUE(std::filesystem::exists(data / "0 pic.png"));
  EXPECT_FALSE(std::filesystem::exists(data / "1 pic.png"));
  const auto after_first = stored(data);
  EXPECT_EQ(after_first.value("money", -1), 600);
  EXPECT_EQ(after_first.value("SavedPictureCount", -1), 1);
  EXPECT_EQ(after_first.value("Level", -1), 2);

  auto second = test::run_salon(args);
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_TRUE(std::filesystem::exists(data / "1 pic.png"));
  const auto after_second = stored(data);
  EXPECT_EQ(after_second.value("money", -1), 1100);
  EXPECT_EQ(after_second.value("SavedPictureCount", -1), 2);
}

// A slow phone and a fast screen play the same script to the same end: the paces go by game
// time, so the strokes that soap, rinse and dry the dog at 60 fps do so at 15 and 120.
TEST(DemoRun, TheDemoPlaysTheSameAtFifteenAndAtOneHundredTwentyFramesASecond) {
  test::TempDir dir;
  const auto script = dir.path() / "demo.txt";
  std::ofstream(script) << demo_without_shots();
  for (const char* step : {"0.0667", "0.00833"}) {
    SCOPED_TRACE(std::string("--step ") + step);
    const auto data = dir.path() / (std::string("data-") + step);
    auto run = test::run_salon(
        {"--headless", "--step", step, "--data-dir", data.string(), "--script", script.string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(data / "0 pic.png"));
    EXPECT_FALSE(std::filesystem::exists(data / "1 pic.png"));
    const auto after = stored(data);
    EXPECT_EQ(after.value("money", -1), 600);
    EXPECT_EQ(after.value("SavedPictureCount", -1), 1);
  }
}

// At 8 fps the shaver jumps far from frame to frame; the cut still follows the whole way, so
// the trimming reaches its quota in the demo's strokes and the level plays through.
TEST(DemoRun, AtEightFramesASecondTheShaverStillCutsTheWayAndTheLevelPlaysThrough) {
  test::TempDir dir;
  const auto script = dir.path() / "demo.txt";
  std::ofstream(script) << demo_without_shots();
  const auto data = dir.path() / "data";
  auto run = test::run_salon(
      {"--headless", "--step", "0.125", "--data-dir", data.string(), "--script", script.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(data / "0 pic.png"));
  EXPECT_EQ(stored(data).value("money", -1), 600);
}

// Every level's own coat (more foam bubbles, more drops on a bigger dog) is worked by the
// demo's strokes until its done buttons come, and the level ends in the showroom's pay and
// photo.
class DemoLevelRun : public ::testing::TestWithParam<int> {};

TEST_P(DemoLevelRun, PlaysItsStationsToTheShowroom) {
  const int level = kFirstLevelIndex + GetParam();
  test::TempDir dir;
  const auto script = dir.path() / "level.txt";
  std::ofstream(script) << demo_level_part(level);
  const auto data = dir.path() / "data";
  auto run = test::run_salon({"--headless", "--level", std::to_string(level), "--data-dir",
                              data.string(), "--script", script.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("station: Showroom"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(data / "0 pic.png"));
  const auto after = stored(data);
  EXPECT_EQ(after.value("money", -1), 600);
  EXPECT_EQ(after.value("Level", -1), level);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, DemoLevelRun,
                         ::testing::Range(0, static_cast<int>(level_names().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // A test name takes letters and digits only.
                           const auto names = level_names();
                           std::string name;
                           for (char c : names.at(static_cast<std::size_t>(info.param)))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name + std::to_string(kFirstLevelIndex + info.param);
                         });

}  // namespace
}  // namespace salon
