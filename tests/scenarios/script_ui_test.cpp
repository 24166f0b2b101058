// Scripted hands and eyes on the real binary: shots at the requested screen size, and lines
// that cannot act failing with their line number and the reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/renderers.h"
#include "run_binary.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

// Runs from inside the directory, so relative shot names land there.
class InDirectory {
 public:
  // The old directory is read in the initialiser, before the body changes it, so the destructor
  // has a place to return to.
  explicit InDirectory(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Copies the raw bytes, whitespace included. A file that cannot be opened gives an empty vector
// and no error, so the caller has to check what it got.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScriptRun, ShotWritesAPngOfTheRequestedScreenSize) {
  struct Case {
    std::vector<std::string> size_flag;
    int width, height;
  } cases[] = {
      {{}, 1080, 1920}, {{"--size", "360x640"}, 360, 640}, {{"--size", "500x500"}, 500, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    test::TempDir dir;
    // Both shots use one name, so the second must replace the first; the entry count at the end of
    // the loop would show a stray extra file.
    test::write_text(dir / "shot.txt", "wait 1\nshot first.png\nframes 1\nshot first.png\n");
    // The child process inherits this working directory, which is how the relative script and shot
    // names resolve. Declared after dir, it is destroyed first, so the test has left the directory
    // before dir goes.
    InDirectory here(dir.path());
    std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(),
                                     "--script", "shot.txt"};
    // The first case adds no flag and so checks the default size, 1080 by 1920.
    args.insert(args.end(), c.size_flag.begin(), c.size_flag.end());
    auto r = test::run_salon(args);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Texture image;
    ASSERT_TRUE(rendering::decode_png(read_bytes(dir / "first.png"), image));
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    EXPECT_EQ(image.pixel(0, 0).w, 255) << "screens are opaque";
    // Written atomically: nothing but the shot and the data directory is left beside it.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
    EXPECT_EQ(entries, 3);  // shot.txt, first.png, data
  }
}

TEST(ScriptRun, LinesThatCannotActFailWithTheirLineAndWhy) {
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"wait 1\nclick Nope\nwait 1\n", "script line 2: there is no UI control named \"Nope\""},
      {"frames 1\n\nhold Nope 1\n", "script line 3: there is no UI control named \"Nope\""},
      {"frames 1\nexpect active Nope true\n", "script line 2: there is no object named \"Nope\""},
      {"up\n", "script line 1: the pointer is not down"},
      {"down 10 10\ndown 20 20\n", "script line 2: the pointer is already down"},
      {"shot missing/dir/a.png\n", "script line 1: cannot write the shot"},
      {"frames 1\nmove @Dog 1 2 3 4\n", "script line 2: move: expected: move X Y [SECONDS]"},
      {"scrub Dog 1\n", "script line 1: scrub: expected: scrub @NAME SECONDS [DX DY]"},
      {"expect interactable StartButton maybe\n",
       "script line 1: expect interactable: 'maybe' is neither true nor false"},
      {"key back twice\n", "script line 1: key back: expected: key back"},
      {"app sideways\n", "script line 1: unknown action 'app'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    test::TempDir dir;
    test::write_text(dir / "s.txt", c.script);
    auto r = test::run_salon({"--headless", "--data-dir", (dir / "data").string(), "--script",
                              (dir / "s.txt").string()});
    // Failed expectations do not stop the loop, so one run reports every script that misbehaves,
    // each traced by its text.
    EXPECT_EQ(r.exit_code, 1) << r.output;
    // The message is searched for within the output, since the game may print other lines around
    // it.
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

TEST(ScriptRun, NoGraphicsIsAClearMessageAndExitOne) {
  test::TempDir dir;
  // SDL takes its video driver by name from this variable, and an unknown name makes its video
  // start-up fail. The override must be in place before run_salon, because the child copies the
  // environment when it starts.
  test::EnvOverride driver("SDL_VIDEODRIVER", "no-such-driver");
  auto r =
      test::run_salon({"--headless", "--data-dir", (dir / "data").string(), "--max-seconds", "1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("salon: cannot start the graphics: "), std::string::npos) << r.output;
}

}  // namespace
}  // namespace salon
