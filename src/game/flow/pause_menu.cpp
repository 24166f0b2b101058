/*
 * Turns a back press, or an operation called by name, into closing one open panel or, when none is
 * open, into a step chosen by the game state. The paused_ flag records whether this menu has
 * stopped time, and Pause, Resume and OnDestroy consult it before they touch the clock.
 */
#include "game/flow/pause_menu.h"

#include "game/flow/scene_management.h"
#include "game/flow/settings_panel.h"
#include "game/flow/state_manager.h"
#include "game/flow/ui_controller.h"
#include "game/photos/photo_viewer.h"
#include "game/services/named_operations.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/time.h"

namespace salon {
namespace {

// An unassigned panel, or one under an inactive parent, counts as closed.
bool is_open(const Ref<GameObject>& panel) { return panel && panel->active_in_hierarchy(); }

// Dry and AfterGame fall to the default too, so Back does nothing in them once no panel is open.
bool is_station(GameState state) {
  switch (state) {
    case GameState::Cutting:
    case GameState::Idle:
    case GameState::Shower:
    case GameState::Wash:
    case GameState::Fan:
    case GameState::Acc:
      return true;
    default:
      return false;
  }
}

}  // namespace

void PauseMenu::Update() {
  if (input::back_pressed()) Back();
}

void PauseMenu::OnDestroy() {
  // Otherwise time would stay stopped with no menu left to restart it.
  if (paused_) time::set_paused(false);
  paused_ = false;
}

void PauseMenu::Back() {
  // The topmost thing open closes first.
  if (settings && settings->is_open()) return settings->Close();
  if (is_open(quitPanel)) return Stay();
  if (is_open(pausePanel)) return Resume();
  if (photoViewer && photoViewer->is_open()) return photoViewer->Close();
  // Panels can still be closed without a state manager; only the steps below need the state.
  if (!StateManager::instance) return;
  const GameState state = StateManager::instance->eState;
  if (state == GameState::Menu) return AskQuit();
  if (state == GameState::Upgrade || state == GameState::Gallery) {
    if (screens) screens->GoMenu();
    return;
  }
  // The showroom has no way back: its buttons lead on to a level.
  if (is_station(state)) Pause();
}

void PauseMenu::Pause() {
  if (pausePanel) pausePanel->set_active(true);
  // The flag keeps the calls paired: a second Pause does not stop time again.
  if (!paused_) time::set_paused(true);
  paused_ = true;
}

void PauseMenu::Resume() {
  // Resume can be called by name while settings are open, and they must not stay over the running
  // game.
  if (settings) settings->Close();
  if (pausePanel) pausePanel->set_active(false);
  if (paused_) time::set_paused(false);
  paused_ = false;
}

void PauseMenu::LeaveToMenu() {
  // Time has to run again before the level restarts.
  Resume();
  if (sceneManagement) sceneManagement->RestartLevel();
}

void PauseMenu::OpenSettings() {
  if (settings) settings->Open();
}

void PauseMenu::AskQuit() {
  if (quitPanel) quitPanel->set_active(true);
}

void PauseMenu::Quit() { lifecycle::request_quit(); }

void PauseMenu::Stay() {
  if (quitPanel) quitPanel->set_active(false);
}

bool PauseMenu::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<PauseMenu> kOperations[] = {
      {"Back", &PauseMenu::Back},
      {"Pause", &PauseMenu::Pause},
      {"Resume", &PauseMenu::Resume},
      {"LeaveToMenu", &PauseMenu::LeaveToMenu},
      {"OpenSettings", &PauseMenu::OpenSettings},
      {"AskQuit", &PauseMenu::AskQuit},
      {"Quit", &PauseMenu::Quit},
      {"Stay", &PauseMenu::Stay},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
