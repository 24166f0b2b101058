// A session recorded with --record replays with --script to the same state: the stored
// settings and the analytics byte for byte and the photo pixel for pixel. The recording holds
// the seed, the screen, every frame's length and every pointer event, and nothing else may
// steer the game.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/renderers.h"
#include "platform/rendering.h"
#include "run_binary.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string demo_without_shots() {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/src/content/scripts/demo.txt");
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("shot ", 0) != 0) out += line + "\n";
  return out;
}

void expect_same_photo(const fs::path& a, const fs::path& b) {
  Texture first(1, 1), second(1, 1);
  ASSERT_TRUE(rendering::decode_png(bytes_of(a), first)) << a;
  ASSERT_TRUE(rendering::decode_png(bytes_of(b), second)) << b;
  ASSERT_EQ(first.width(), second.width());
  ASSERT_EQ(first.height(), second.height());
  const auto p = first.pixels();
  const auto q = second.pixels();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < p.size(); ++i) differing += p[i] != q[i];
  EXPECT_EQ(differing, 0u) << "of " << p.size() << " channel values";
}

TEST(RecordReplay, TheDemoRecordedReplaysToTheSameSettingsAnalyticsAndPhoto) {
  test::TempDir dir;
  const auto script = dir / "demo.txt";
  test::write_text(script, demo_without_shots());
  const auto recording = dir / "session.txt";
  // No --seed: the recording must carry the one the run drew.
  auto recorded = test::run_salon({"--headless", "--data-dir", (dir / "played").string(),
                                   "--script", script.string(), "--record", recording.string()});
  ASSERT_EQ(recorded.exit_code, 0) << recorded.output;
  const std::string session = test::read_text(recording);
  EXPECT_NE(session.find("\nseed "), std::string::npos);
  EXPECT_NE(session.find("\nscreen 1080 1920\n"), std::string::npos);
  EXPECT_NE(session.find("\npointer down "), std::string::npos);
  EXPECT_EQ(session.find("click "), std::string::npos) << "the recording holds raw events only";

  auto replayed = test::run_salon(
      {"--headless", "--data-dir", (dir / "replayed").string(), "--script", recording.string()});
  ASSERT_EQ(replayed.exit_code, 0) << replayed.output;
  for (const char* file : {"settings.json", "analytics.jsonl"})
    EXPECT_EQ(test::read_text(dir / "played" / file), test::read_text(dir / "replayed" / file))
        << file;
  ASSERT_TRUE(fs::exists(dir / "played" / "0 pic.png"));
  ASSERT_TRUE(fs::exists(dir / "replayed" / "0 pic.png"));
  EXPECT_FALSE(fs::exists(dir / "replayed" / "1 pic.png"));
  expect_same_photo(dir / "played" / "0 pic.png", dir / "replayed" / "0 pic.png");
}

// The frames' lengths are the recording's, not the replaying run's: a session played at
// 15 fps replays at 15 fps whatever --step the replay is given, with the back key and the app
// leaving the screen where they came, and a second recording of the replay is the same file.
TEST(RecordReplay, AReplayKeepsTheRecordedFrameLengthsAndRecordsTheSameSession) {
  test::TempDir dir;
  const auto script = dir / "short.txt";
  test::write_text(script,
                   "until state Menu 6\nclick StartButton\nuntil state Cutting 3\n"
                   "scrub @Dog 2 0 -150\nwait 0.5\napp background\nwait 0.5\n"
                   "app foreground\nkey back\nwait 0.5\n");
  auto first = test::run_salon({"--headless", "--step", "0.0667", "--seed", "11", "--data-dir",
                                (dir / "a").string(), "--script", script.string(), "--record",
                                (dir / "first.txt").string()});
  ASSERT_EQ(first.exit_code, 0) << first.output;
  auto second =
      test::run_salon({"--headless", "--data-dir", (dir / "b").string(), "--script",
                       (dir / "first.txt").string(), "--record", (dir / "second.txt").string()});
  ASSERT_EQ(second.exit_code, 0) << second.output;
  const std::string recorded = test::read_text(dir / "first.txt");
  EXPECT_NE(recorded.find("\nseed 11\n"), std::string::npos);
  EXPECT_NE(recorded.find("\nstep 0.0667"), std::string::npos);
  for (const char* line : {"\nsignal background\n", "\nsignal foreground\n", "\nsignal back\n"})
    EXPECT_NE(recorded.find(line), std::string::npos) << line;
  EXPECT_EQ(test::read_text(dir / "second.txt"), recorded);
  EXPECT_EQ(test::read_text(dir / "a" / "analytics.jsonl"),
            test::read_text(dir / "b" / "analytics.jsonl"));
}

// A window run moved by a real mouse (xdotool on a private X server): what SDL delivered is in
// the recording, and a headless replay stores the same and records the same session again.
TEST(RecordReplay, AWindowSessionMovedByTheMouseReplaysHeadless) {
  test::TempDir dir;
  const std::string command = std::string("bash '") + SALON_SOURCE_DIR +
                              "/tests/scenarios/window_session.sh' '" + SALON_BINARY + "' '" +
                              dir.path().string() + "' 2>&1";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no Xvfb or xdotool";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << test::read_text(dir / "game.log") << test::read_text(dir / "xvfb.log");
  const std::string session = test::read_text(dir / "session.txt");
  EXPECT_NE(session.find("\nlevel 2\n"), std::string::npos);
  EXPECT_NE(session.find("\npointer down "), std::string::npos) << "the mouse was recorded";
  EXPECT_NE(session.find("\npointer move "), std::string::npos);
  EXPECT_NE(session.find("\npointer up "), std::string::npos);

  auto replayed =
      test::run_salon({"--headless", "--data-dir", (dir / "replayed").string(), "--script",
                       (dir / "session.txt").string(), "--record", (dir / "again.txt").string()});
  ASSERT_EQ(replayed.exit_code, 0) << replayed.output;
  for (const char* file : {"settings.json", "analytics.jsonl"})
    EXPECT_EQ(test::read_text(dir / "played" / file), test::read_text(dir / "replayed" / file))
        << file;
  EXPECT_EQ(test::read_text(dir / "again.txt"), session);
}

TEST(RecordReplay, ARecordingThatCannotBeKeptIsRefusedOrReported) {
  test::TempDir dir;
  const auto script = dir / "s.txt";
  test::write_text(script, "frames 3\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--record", (dir / "missing" / "r.txt").string()}, 2, "does not exist"},
      {{"--record", dir.path().string()}, 2, "not a regular file"},
      {{"--record", script.string()}, 2, "would write over the script"},
      {{"--seed", "5", "--record", (dir / "r.txt").string()}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(),
                                     "--script", script.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = test::run_salon(args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[1] << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  EXPECT_EQ(test::read_text(script), "frames 3\n") << "the script is left as it was";
  // A replay whose seed is contradicted by the command line is refused.
  auto clash = test::run_salon({"--headless", "--data-dir", (dir / "data").string(), "--seed", "6",
                                "--script", (dir / "r.txt").string()});
  EXPECT_EQ(clash.exit_code, 2) << clash.output;
  EXPECT_NE(clash.output.find("differs from the script's seed 5"), std::string::npos);

  // A directory that takes no new file: the run plays, then says the session was not kept.
  const auto locked = dir / "locked";
  fs::create_directory(locked);
  test::ReadOnlyDirectory read_only(locked);
  if (!read_only.held()) GTEST_SKIP() << read_only.why();
  auto refused = test::run_salon({"--headless", "--data-dir", (dir / "data").string(), "--script",
                                  script.string(), "--record", (locked / "r.txt").string()});
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_NE(refused.output.find("the session was not recorded"), std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(locked / "r.txt"));
}

}  // namespace
}  // namespace salon
