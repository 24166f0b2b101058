// The platform's own events through the real binary's event path, sent by the script verbs:
// the app leaving the screen stops game time, and the back key walks the screens.

#include <gtest/gtest.h>

#include "run_binary.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

test::RunResult run_script(const test::TempDir& dir, const std::string& script) {
  test::write_text(dir / "s.txt", script);
  return test::run_salon(
      {"--headless", "--data-dir", (dir / "data").string(), "--script", (dir / "s.txt").string()});
}

TEST(BackgroundRun, TheSplashWaitsWhileTheAppIsAwayAndGoesOnWhenItReturns) {
  test::TempDir dir;
  // The splash hands over to the level within a few seconds of game time; six seconds away
  // must not count.
  auto r = run_script(dir,
                      "app background\n"
                      "wait 6\n"
                      "expect active SplashArt true\n"
                      "app foreground\n"
                      "until state Menu 10\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

TEST(BackgroundRun, ScriptedBackKeysWalkTheScreensAndThePausePanel) {
  test::TempDir dir;
  auto r = run_script(dir,
                      "until state Menu 10\n"
                      "key back\n"
                      "expect active QuitPanel true\n"
                      "click StayButton\n"
                      "click GalleryButton\n"
                      "key back\n"
                      "expect state Menu\n"
                      "click StartButton\n"
                      "until state Cutting 3\n"
                      "key back\n"
                      "expect active PausePanel true\n"
                      "app background\n"
                      "app foreground\n"
                      "wait 2\n"
                      "expect active PausePanel true\n"
                      "key back\n"
                      "expect active PausePanel false\n"
                      "expect state Cutting\n"
                      // The panels' buttons take real presses while game time stands.
                      "key back\n"
                      "click PauseSettingsButton\n"
                      "click HapticsToggle\n"
                      "expect setting HapticsOn 0\n"
                      "click SettingsCloseButton\n"
                      "click ResumeButton\n"
                      "expect active PausePanel false\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

}  // namespace
}  // namespace salon
