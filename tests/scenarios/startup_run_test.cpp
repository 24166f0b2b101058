// The game binary from the command line: start-up into the stored level, bad flags and bad
// scripts.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "run_binary.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

// A missing or malformed file makes parse throw, which ends the test that asked for it.
nlohmann::json read_json(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// The stream closes on return, so the text is written out before the game is started on it.
void write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The directory starts without settings, so the 2 read back is the game's own choice of level,
// stored by the time it exits.
TEST(StartupRun, FiveSecondsHeadlessReachTheFirstLevelAndStoreIt) {
  test::TempDir dir;
  auto r = test::run_salon({"--headless", "--data-dir", dir.path().string(), "--max-seconds", "5"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_json(dir.path() / "settings.json")["Level"], 2);
}

TEST(StartupRun, AStoredLevelIsResumedAndAnOutOfBuildOneFallsBackWithAMessage) {
  struct Case {
    int stored, expected;
    // 4 is kept silently, while 99 and 1 both become 2 and must be reported.
    bool message;
  } cases[] = {{4, 4, false}, {99, 2, true}, {1, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A fresh directory for each case keeps one run's stored level out of the next.
    test::TempDir dir;
    write_text(dir.path() / "settings.json", "{\"Level\": " + std::to_string(c.stored) + "}");
    auto r =
        test::run_salon({"--headless", "--data-dir", dir.path().string(), "--max-seconds", "5"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(read_json(dir.path() / "settings.json")["Level"], c.expected);
    // This checks both ways: a fallback must mention Level, and a plain resume must print nothing
    // containing that word.
    EXPECT_EQ(r.output.find("Level") != std::string::npos, c.message) << r.output;
  }
}

TEST(StartupRun, BadFlagsPrintUsageAndExitTwo) {
  // A flag tested for its missing value stands last, so no later word can be taken as the value.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--bogus"},
           {"--seed", "x"},
           {"--size", "10x"},
           {"--max-seconds", "-1"},
           {"--level"},
           {"--audio-out"},
           {"--headless", "--step", "0"},
           {"--headless", "--step", "-0.01"},
           {"--headless", "--step", "0.3"},
           {"--headless", "--step", "nan"},
           {"--headless", "--step"},
           {"--step", "0.02"},  // a window measures its own frames
           {"--headless", "--record", ""},
           {"--headless", "--scene-scale", "0.4"},
           {"--headless", "--scene-scale", "1.5"},
           {"--headless", "--scene-scale", "half"},
           {"--headless", "--scene-scale"}}) {
    auto r = test::run_salon(args);
    EXPECT_EQ(r.exit_code, 2) << args[0] << " " << args.back();
    EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
  }
}

TEST(StartupRun, ScriptsPassOrStopAtTheFirstFailingLine) {
  test::TempDir dir;
  write_text(dir.path() / "ok.txt", "# comment\nwait 3.5\nframes 2\nexpect setting Level 2\n");
  write_text(dir.path() / "fails.txt", "wait 3.5\nexpect setting Level 3\nwait 1\n");
  write_text(dir.path() / "bad.txt", "wait 1\nfly away\n");
  // The three runs share one data directory, so the later two start from what the first stored;
  // level 2 holds either way.
  auto run = [&](const char* script) {
    return test::run_salon({"--headless", "--data-dir", (dir.path() / "data").string(), "--script",
                            (dir.path() / script).string()});
  };
  auto ok = run("ok.txt");
  EXPECT_EQ(ok.exit_code, 0) << ok.output;
  auto fails = run("fails.txt");
  EXPECT_EQ(fails.exit_code, 1);
  EXPECT_NE(fails.output.find("script line 2: expected setting \"Level\" = 3, it is 2"),
            std::string::npos)
      << fails.output;
  auto bad = run("bad.txt");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.output.find("script line 2: unknown action 'fly'"), std::string::npos)
      << bad.output;
}

}  // namespace
}  // namespace salon
