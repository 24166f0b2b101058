/*
 * Slides the done button between two x positions, both measured from a marker object, and switches
 * whether it can be pressed before each slide starts.
 */
#include "game/flow/done_button.h"

#include "game/flow/state_manager.h"
#include "game/flow/ui_controller.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kParkOffset = 20.0f;
constexpr float kMoveSeconds = 1.0f;

float ready_x() { return UIController::instance->doneButtonPos->transform().position().x; }

}  // namespace

void reveal_done_button() {
  Button& button = *StateManager::instance->DoneButton;
  button.interactable = true;
  tween::move_x(button.game_object(), ready_x(), kMoveSeconds);
}

void park_done_button() {
  Button& button = *StateManager::instance->DoneButton;
  button.interactable = false;
  // Measured from the marker, not the button, so parking twice doesn't drift: marker x 5 gives 25
  // both times.
  tween::move_x(button.game_object(), ready_x() + kParkOffset, kMoveSeconds);
}

}  // namespace salon
