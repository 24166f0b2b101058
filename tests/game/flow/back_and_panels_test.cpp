// The back key screen by screen, the pause and quit panels it opens, the settings panel and
// its stored switches, on a real level built from the level data.

#include <gtest/gtest.h>

#include <string>

#include "content/salon_room.h"
#include "content/scenes.h"
#include "engine/haptics/haptics.h"
#include "engine/input/back_key.h"
#include "engine/input/pointer_input.h"
#include "game/flow/pause_menu.h"
#include "game/flow/state_manager.h"
#include "game/flow/ui_controller.h"
#include "platform/camera.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/scene_list.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

// Presses back and clicks buttons on a running level, then reads the outcome from state the
// objects share: StateManager::instance, the stored settings and the game clock. Panels and
// buttons are looked up by name at the moment of use, so the helpers go on working after the level
// has been loaded again. back() and go() run one frame after acting, while click() runs none, so a
// test that needs a frame after a click has to ask for it.
class BackAndPanelsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::install_render_system(*engine);
    // start() is given a build index, so the scenes have to be in the list before it is called.
    content::register_scenes(engine->scene_list());
    engine->start(content::kFirstLevelScene + 1);
    run_frames(1);
  }
  // Throws instead of returning null, so a wrong name fails the test with that name in the
  // message. Closed panels must be found too: shown() answers false for them, where a failed
  // lookup would end the test.
  static GameObject& named(std::string_view name) {
    GameObject* o = find_object(name);
    if (!o) throw std::runtime_error("missing " + std::string(name));
    return *o;
  }
  // Asks about the whole chain of parents, so a panel that is active itself under a hidden parent
  // counts as not shown.
  static bool shown(std::string_view name) { return named(name).active_in_hierarchy(); }
  // Fires the button directly, with no pointer involved. Whether a finger can reach a button is a
  // matter for the pointer test further down.
  static void click(std::string_view name) { named(name).get_component<Button>()->click(); }
  // The frame after the press also runs while the game is paused, which is how a second back can
  // close the pause panel.
  void back() {
    engine->system<engine::BackKey>()->press();
    run_frames(1);
  }
  static GameState state() { return StateManager::instance->eState; }
  // Sets the state directly, without the buttons or timed stagings that lead there in play.
  void go(GameState s) {
    StateManager::instance->UpdateGameState(s);
    run_frames(1);
  }
};

TEST_F(BackAndPanelsTest, BackOnTheShopAndTheAlbumGoesToTheMenuAsTheirOwnButtonDoes) {
  for (GameState side : {GameState::Upgrade, GameState::Gallery}) {
    click(side == GameState::Upgrade ? "UpgradeButton" : "GalleryButton");
    run_frames(1);
    ASSERT_EQ(state(), side);
    // Back must end each round on the menu, because the next round clicks its button from there.
    back();
    EXPECT_EQ(state(), GameState::Menu);
    // Were the same press handled a second time once the state is Menu, it would open the quit
    // panel.
    EXPECT_FALSE(shown("QuitPanel")) << "one press is one step back";
  }
}

TEST_F(BackAndPanelsTest, BackOnTheMenuAsksBeforeQuittingAndBackAgainStays) {
  back();
  EXPECT_TRUE(shown("QuitPanel"));
  EXPECT_EQ(state(), GameState::Menu);
  EXPECT_FALSE(engine->quit_requested());
  back();
  EXPECT_FALSE(shown("QuitPanel"));
  EXPECT_FALSE(engine->quit_requested());

  back();
  click("StayButton");
  EXPECT_FALSE(shown("QuitPanel"));
  EXPECT_FALSE(engine->quit_requested());
  back();
  // Quitting comes last, since the checks before it need quit_requested() to be still false.
  click("QuitButton");
  EXPECT_TRUE(engine->quit_requested());
}

TEST_F(BackAndPanelsTest, BackInEveryStationPausesGameTimeUntilBackOrResume) {
  for (GameState station : {GameState::Cutting, GameState::Idle, GameState::Shower, GameState::Wash,
                            GameState::Fan, GameState::Acc}) {
    SCOPED_TRACE(static_cast<int>(station));
    go(station);
    back();
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_TRUE(time::paused());
    const float held = now();
    // Counted in frames: waiting for now() to reach a later time would get nowhere while the clock
    // stands.
    run_frames(30);
    EXPECT_EQ(now(), held) << "game time stands while the pause panel shows";
    EXPECT_EQ(state(), station);

    back();
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_FALSE(time::paused());
    run_frames(2);
    EXPECT_GT(now(), held);

    // The same station is paused a second time to try the other way out. The round has to end
    // unpaused, or the next station would start with the clock standing.
    back();
    click("ResumeButton");
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_FALSE(time::paused());
  }
}

TEST_F(BackAndPanelsTest, BackClosesTheSettingsOverThePausePanelFirst) {
  go(GameState::Shower);
  back();
  click("PauseSettingsButton");
  run_frames(1);
  EXPECT_TRUE(shown("SettingsPanel"));
  // The panels close in the reverse order of opening: this press takes the settings away, the next
  // one the pause panel.
  back();
  EXPECT_FALSE(shown("SettingsPanel"));
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_TRUE(time::paused()) << "still paused under the settings";
  back();
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_FALSE(time::paused());
}

TEST_F(BackAndPanelsTest, ThePausePanelsMenuStartsTheLevelAfreshWithTimeRunning) {
  go(GameState::Wash);
  back();
  click("PauseMenuButton");
  run_frames(2);
  // The index is the one SetUp started, so the level has been loaded again and not exchanged for
  // another. The pause must not survive that load, or the new level would stand still.
  EXPECT_EQ(scenes::active().build_index, content::kFirstLevelScene + 1);
  EXPECT_EQ(state(), GameState::Menu);
  EXPECT_FALSE(time::paused());
  EXPECT_FALSE(shown("PausePanel"));
  // Looks at the clock itself as well as the flag: time has to move again.
  const float t = now();
  run_frames(2);
  EXPECT_GT(now(), t);
}

TEST_F(BackAndPanelsTest, TheShowroomIgnoresBack) {
  go(GameState::Showroom);
  back();
  EXPECT_EQ(state(), GameState::Showroom);
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_FALSE(shown("QuitPanel"));
  EXPECT_FALSE(time::paused());
}

TEST_F(BackAndPanelsTest, TheSwitchesStartOnAndEachToggleStoresOneOrZero) {
  const char* const keys[] = {"SoundOn", "MusicOn", "HapticsOn"};
  const char* const toggles[] = {"SoundToggle", "MusicToggle", "HapticsToggle"};
  click("SettingsButton");
  run_frames(1);
  ASSERT_TRUE(shown("SettingsPanel"));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(keys[i]);
    // A switch that was never touched reads "ON" without a stored value, so has_key tells the
    // default from a stored 1. In the reads below, the fallback of -1 likewise tells a missing key
    // from a stored 0.
    EXPECT_FALSE(settings::has_key(keys[i])) << "nothing is stored before the player chooses";
    const std::string state_text = std::string(toggles[i]) + "State";
    EXPECT_EQ(named(state_text).get_component<Text>()->text, "ON");
    click(toggles[i]);
    EXPECT_EQ(settings::get_int(keys[i], -1), 0);
    EXPECT_EQ(named(state_text).get_component<Text>()->text, "OFF");
    // Looks at the later keys only, as the earlier ones were stored in their own rounds.
    for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(settings::has_key(keys[j])) << "only its own";
    click(toggles[i]);
    EXPECT_EQ(settings::get_int(keys[i], -1), 1);
    EXPECT_EQ(named(state_text).get_component<Text>()->text, "ON");
  }
  click("SettingsCloseButton");
  EXPECT_FALSE(shown("SettingsPanel"));

  // Stored elsewhere (another run): the panel shows it when it opens.
  settings::set_int("MusicOn", 0);
  click("SettingsButton");
  // The last toggle left this text at "ON", so "OFF" shows that opening the panel reads the
  // setting again, and does so within the click, before a frame has run.
  EXPECT_EQ(named("MusicToggleState").get_component<Text>()->text, "OFF");
}

// Without a back key: the stations' own pause button, pressed with the finger as a player
// would, opens the same panel; neither its tap nor a drag begun on it is a tool stroke.
TEST_F(BackAndPanelsTest, ThePauseButtonPausesEveryStationAndItsTapNeverTrims) {
  auto& pointer = *engine->system<engine::PointerInput>();
  const auto centre_of = [](std::string_view name) {
    return ui_screen_rect(named(name))->center();
  };
  // Goes through the pointer, unlike click(), and holds the press for two frames so that it is
  // seen as down before it is let go.
  const auto tap = [&](glm::vec2 at) {
    pointer.press(at);
    run_frames(2);
    pointer.release(at);
    run_frames(2);
  };
  EXPECT_FALSE(shown("PauseButton")) << "not on the menu";
  for (GameState station : {GameState::Cutting, GameState::Idle, GameState::Shower, GameState::Wash,
                            GameState::Fan, GameState::Acc}) {
    SCOPED_TRACE(static_cast<int>(station));
    go(station);
    ASSERT_TRUE(shown("PauseButton"));
    tap(centre_of("PauseButton"));
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_TRUE(time::paused());
    EXPECT_TRUE(shown("ResumeButton"));
    EXPECT_TRUE(shown("PauseSettingsButton"));
    EXPECT_TRUE(shown("PauseMenuButton"));
    // This tap lands while game time stands, so the buttons must not depend on the game clock.
    tap(centre_of("ResumeButton"));
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_FALSE(time::paused());
  }

  go(GameState::Cutting);
  run_until(now() + 2.0f);  // the camera settles on the table
  GameObject& shaver = named("Shaver");
  // The shaver leaves this place when a stroke begins, so its position is the test for trimming
  // below.
  const glm::vec3 home = shaver.transform().position();
  // The raised ray from here lands on the pet: a press here is a stroke.
  const glm::vec2 on_pet = glm::vec2(Camera::main()->world_to_screen(
                               content::SalonLayout::kPetCentre, input::screen_size())) -
                           glm::vec2(0.0f, 150.0f);
  const glm::vec2 pause_at = centre_of("PauseButton");

  tap(pause_at);
  ASSERT_TRUE(time::paused());
  tap(centre_of("ResumeButton"));
  // Half a second is as long as the real stroke at the end gets, so a stroke set off by the taps
  // would have time to show.
  run_until(now() + 0.5f);
  EXPECT_EQ(shaver.transform().position(), home) << "the taps on the panel's buttons did not trim";

  pointer.press(pause_at);
  run_frames(2);
  pointer.move(on_pet);
  run_until(now() + 0.5f);
  EXPECT_EQ(shaver.transform().position(), home) << "a drag begun on the button is not a stroke";
  pointer.release(on_pet);
  run_frames(2);
  EXPECT_FALSE(time::paused()) << "released off the button: no press of it";

  pointer.press(on_pet);
  run_until(now() + 0.5f);
  // The counterpart of the checks above: the same point and the same wait do move the shaver, so
  // its standing still there means something.
  EXPECT_GT(glm::distance(shaver.transform().position(), home), 0.1f) << "the same drag on the pet";
  pointer.release(on_pet);
  run_frames(2);
}

TEST_F(BackAndPanelsTest, HapticsOffInThePanelStopsPulsesAtOnce) {
  // Returns the difference in the count, so pulses from earlier clicks do not matter. The count is
  // taken before the frame, so a pulse fired during that frame would be included.
  const auto pulse = [this] {
    const int before = engine->haptics().pulse_count();
    run_frames(1);
    haptics::light_impact();
    return engine->haptics().pulse_count() - before;
  };
  EXPECT_EQ(pulse(), 1);
  click("SettingsButton");
  click("HapticsToggle");
  // The panel is still open here: the switch works without closing it or loading anything again.
  EXPECT_EQ(pulse(), 0);
  click("HapticsToggle");
  EXPECT_EQ(pulse(), 1);
}

}  // namespace
}  // namespace salon
