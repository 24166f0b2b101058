#pragma once
// The smallest level that the state machine, the screen flow, the hints, money and photos
// need: every manager and every scene reference wired to plain objects.

#include <array>
#include <functional>
#include <vector>

#include "game/camera/camera_switcher.h"
#include "game/camera/swipe_detector.h"
#include "game/economy/money_controller.h"
#include "game/flow/progress_controller.h"
#include "game/flow/scene_management.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "game/flow/ui_controller.h"
#include "game/photos/album_controller.h"
#include "game/photos/before_after.h"
#include "game/photos/screenshot_handler.h"
#include "game/services/audio_manager.h"
#include "game/services/game_manager.h"
#include "game/trimming/cut_checker.h"
#include "game/trimming/object_pool.h"
#include "platform/animation.h"
#include "platform/camera_rigs.h"
#include "platform/painting.h"
#include "support/engine_fixture.h"

namespace salon::test {

struct LevelObjects {
  StateManager* states = nullptr;
  UIController* flow = nullptr;
  TutorialManager* hints = nullptr;
  GameManager* game = nullptr;
  MoneyController* money = nullptr;
  CameraSwitcher* cameras = nullptr;
  ScreenshotHandler* photos = nullptr;
  ProgressController* progress = nullptr;
  BeforeAfter* panel = nullptr;
  AlbumController* album = nullptr;
  Button* done = nullptr;
  GameObject* done_marker = nullptr;
  std::vector<CameraRig*> rigs;
  std::vector<GameObject*> props;
  std::vector<GameObject*> fur_pieces;
  CutChecker* cut = nullptr;
  SwipeDetector* swipe = nullptr;
  CoverageCounter* coverage = nullptr;  // counts only when a test asks (huge interval)
  ObjectPool* pool = nullptr;           // two tufts
  GameObject* shaver = nullptr;         // a plain object: where tufts drop
  GameObject* main_camera = nullptr;    // at the origin, looking along +z
  GameObject* canvas = nullptr;
  std::shared_ptr<Picture> selected, not_selected, album_placeholder;
};

class LevelTest : public EngineTest {
 protected:
  // Builds the level as build index 2 (with two filler scenes before it) and runs its first
  // frame, so the level has started in Menu.
  void start_level(bool tutorial = true);
  LevelObjects level;
  // Runs at the end of the level's build, for a test's own objects.
  std::function<void()> build_extra;

 private:
  void build(bool tutorial);
};

}  // namespace salon::test
