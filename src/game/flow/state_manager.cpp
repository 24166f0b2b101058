/*
 * Moves the level from state to state: a change stores the new state, runs that state's set-up and
 * then tells the listeners. A set-up arranges props, camera rig, tutorial hint, money bar,
 * progress strip and done button, but touches only the pieces it names. The rest stay as the
 * previous state left them, so the set-ups depend on the order in which the stations are played.
 * Start already runs the menu set-up, so the single instances it reaches must exist by then.
 */
#include "game/flow/state_manager.h"

#include "game/camera/camera_switcher.h"
#include "game/camera/swipe_detector.h"
#include "game/economy/money_controller.h"
#include "game/flow/done_button.h"
#include "game/flow/progress_controller.h"
#include "game/flow/tutorial_manager.h"
#include "game/photos/before_after.h"
#include "game/photos/screenshot_handler.h"
#include "game/services/audio_manager.h"
#include "game/services/scene_entry.h"
#include "game/services/sdk_manager.h"
#include "game/trimming/cut_checker.h"
#include "platform/physics.h"
#include "platform/scene_list.h"
#include "platform/tween.h"

namespace salon {
namespace {

// Prop groups of `stateProbs`.
enum Props : int {
  // These values index `stateProbs`, so they must follow the order of the scene's list. Colouring
  // shows three groups at once: 1, 2 and 11.
  kCuttingProps = 0,
  kColourPanel = 1,
  kColourTools = 2,
  kSoapProps = 3,
  kWashProps = 4,
  kFanProps = 5,
  kAccessoryProps = 6,
  kShowroomProps = 7,
  kMenuProps = 8,
  kUpgradeProps = 9,
  kGalleryProps = 10,
  kColourExtras = 11,
};

// Rigs of the camera switch.
enum Rig : int { kMenuRig = 0, kTableRig = 1, kUpgradeRig = 2, kBathRig = 3 };

constexpr int kShowroomReward = 500;

// Read afresh on each call, so the events carry the build index of the scene active at that
// moment.
int level() { return scenes::active().build_index; }
TutorialManager& hints() { return *TutorialManager::instance; }
CameraSwitcher& cameras() { return *CameraSwitcher::Instance; }

}  // namespace

void StateManager::Start() {
  // The same order as UpdateGameState: state, set-up, listeners. The level's start event follows
  // once the menu stands.
  eState = GameState::Menu;
  Menu();
  if (!OnGameStateChanged.empty()) OnGameStateChanged.notify(GameState::Menu);
  SdkManager::SendLevelEvent("Level_Start", level());
}

void StateManager::UpdateGameState(GameState newState) {
  eState = newState;  // first, so the set-up already sees the new state
  run_setup(newState);
  // Listeners run after the set-up, so StationGuide marks its slots over a strip whose own icons
  // are already set.
  if (!OnGameStateChanged.empty()) OnGameStateChanged.notify(newState);
}

void StateManager::run_setup(GameState state) {
  switch (state) {
    case GameState::Menu:
      Menu();
      break;
    case GameState::Cutting:
      Cutting();
      break;
    case GameState::Idle:
      Idle();
      break;
    case GameState::Shower:
      Shower();
      break;
    case GameState::Wash:
      Wash();
      break;
    case GameState::Fan:
      Fan();
      break;
    case GameState::Acc:
      Acc();
      break;
    case GameState::Showroom:
      ShowRoom();
      break;
    case GameState::Upgrade:
      Upgrade();
      break;
    case GameState::Gallery:
      Gallery();
      break;
    default:
      break;  // Dry, AfterGame and unknown values have no set-up
  }
}

void StateManager::hide_all_props() {
  for (auto& props : stateProbs) props->set_active(false);
}

void StateManager::switch_props(int index) {
  // Clearing every group first means no caller has to know which one was showing: switch_props(3)
  // leaves group 3 as the only one switched on.
  hide_all_props();
  scene_entry(stateProbs, index, "StateManager.stateProbs")->set_active(true);
}

// This starts a tween, so the rest of a set-up runs while the pet is still turning.
void StateManager::turn_pet_to(float yaw) { tween::rotate_to(*Dog, {0.0f, yaw, 0.0f}, 1.0f); }

void StateManager::Menu() {
  Turner->set_active(false);
  // The pet's collider takes the shape of its current pose.
  auto baked = std::make_shared<Mesh>();
  // Each menu visit bakes into a new mesh, so the one handed to the collider earlier is replaced
  // rather than edited.
  dogRig->bake_mesh(*baked);
  dogRig->game_object().get_component<MeshCollider>()->set_shared_mesh(baked);
  hints().MenuTutorial();
  MoneyBar->set_active(true);
  progressController->game_object().set_active(false);
  thinkBallon->set_active(true);
  cameras().ShowCamera(kMenuRig, nullptr);
  switch_props(kMenuProps);
  // Taken on each menu set-up, so a later visit replaces the earlier picture and the last one
  // stands when the showroom adds its "after".
  beforeAfter->before->picture = ScreenshotHandler::instance->CaptureScreen(false);
}

void StateManager::Upgrade() {
  SdkManager::SendShopEvents("Shop_Open", level());
  hints().KillTutorial();
  MoneyBar->set_active(true);
  // The balloon is the pet's thought on the menu; over the shop it would hide the salon the
  // player is buying for. The menu shows it again.
  thinkBallon->set_active(false);
  cameras().ShowCamera(kUpgradeRig, nullptr);
  switch_props(kUpgradeProps);
}

void StateManager::Gallery() {
  SdkManager::SendGalleryEvents("Gallery_Open", level());
  hints().KillTutorial();
  MoneyBar->set_active(false);
  thinkBallon->set_active(false);
  // No camera call here: the album keeps the rig of the screen it was opened from.
  switch_props(kGalleryProps);
}

void StateManager::Cutting() {
  SdkManager::SendLevelEvent("Trimming", level());
  Turner->set_active(true);
  hints().CutTutorial();
  // The menu hid the strip. The later stations only move its mark and count on it still showing,
  // until the showroom hides it again.
  progressController->game_object().set_active(true);
  progressController->ChangeSelected(0);
  MoneyBar->set_active(false);
  thinkBallon->set_active(false);
  switch_props(kCuttingProps);
  cameras().ShowCamera(kTableRig, nullptr);
}

// The colouring station, despite its name. It sets no camera, so the table rig chosen for trimming
// stays.
void StateManager::Idle() {
  SdkManager::SendLevelEvent("Color", level());
  GuideLine->set_active(false);
  reveal_done_button();  // colouring needs no quota
  hints().ColorPicker();
  Cage->set_active(false);
  MoneyBar->set_active(false);
  progressController->ChangeSelected(1);
  // switch_props would leave a single group on, and colouring needs three, so they are cleared
  // once and then shown one by one.
  hide_all_props();
  swipeDetector->rot = 0.0f;
  scene_entry(stateProbs, kColourPanel, "StateManager.stateProbs")->set_active(true);
  scene_entry(stateProbs, kColourTools, "StateManager.stateProbs")->set_active(true);
  scene_entry(stateProbs, kColourExtras, "StateManager.stateProbs")->set_active(true);
  // The pieces listed while trimming are put out of sight before colouring starts.
  for (auto& piece : CutChecker::instance->cutlist) piece->set_active(false);
}

void StateManager::Shower() {
  SdkManager::SendLevelEvent("Soap", level());
  eraser->set_active(false);
  hints().FoamTutorial();
  swipeDetector->rot = 0.0f;
  turn_pet_to(0.0f);
  MoneyBar->set_active(false);
  // Rinsing and drying leave this mark at 2 and dressing moves it to 3: the strip's own icons
  // count four steps, while StationGuide counts six slots.
  progressController->ChangeSelected(2);
  park_done_button();
  switch_props(kSoapProps);
  // Rinsing and drying set no camera, so they rely on this bath rig; dressing goes back to the
  // table.
  cameras().ShowCamera(kBathRig, nullptr);
}

void StateManager::Wash() {
  // Event names and state names differ: GameState::Wash reports "Shower", while GameState::Shower
  // reports "Soap". Renaming either side to match would change what is sent.
  SdkManager::SendLevelEvent("Shower", level());
  MoneyBar->set_active(false);
  hints().ShowerTutorial();
  park_done_button();
  switch_props(kWashProps);
}

void StateManager::Fan() {
  SdkManager::SendLevelEvent("Dryer", level());
  // Yaw 315 is 45 degrees short of a full turn; dressing brings the pet back to 0.
  turn_pet_to(315.0f);
  hints().FanTutorial();
  MoneyBar->set_active(false);
  park_done_button();
  switch_props(kFanProps);
}

void StateManager::Acc() {
  SdkManager::SendLevelEvent("Accessories", level());
  hints().AccessoriesTutorial();
  swipeDetector->rot = 0.0f;
  turn_pet_to(0.0f);
  MoneyBar->set_active(false);
  Transform& photo = PhotoCamera->transform();
  // Both placements are local, so they hold relative to the camera's parent and would shift if the
  // camera were moved under another object.
  if (isDog) {
    photo.set_local_euler_angles({10.5f, 180.0f, 1.0f});
    photo.set_local_position({0.002f, 0.9f, 2.36f});
  } else {
    photo.set_local_euler_angles({19.6f, 179.5f, 1.0f});
    photo.set_local_position({0.0f, 0.95f, 2.34f});
  }
  progressController->ChangeSelected(3);
  park_done_button();
  switch_props(kAccessoryProps);
  cameras().ShowCamera(kTableRig, nullptr);
}

void StateManager::ShowRoom() {
  SdkManager::SendLevelEndEvent("Level_Finish", level());
  audio->Play(0);
  MoneyBar->set_active(true);
  // The reward starts where the showroom props stand, read before they are shown.
  MoneyController::instance->UpdateUIMoney(
      scene_entry(stateProbs, kShowroomProps, "StateManager.stateProbs")->transform().position(),
      kShowroomReward);
  progressController->game_object().set_active(false);
  switch_props(kShowroomProps);
  // Captured after the showroom props are switched on; the menu set-up filled the matching
  // "before" picture.
  beforeAfter->after->picture = ScreenshotHandler::instance->CaptureScreen(true);
}

}  // namespace salon
