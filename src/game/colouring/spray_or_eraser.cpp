/*
 * Switches the colouring station between its two tools: each choice activates one and deactivates
 * the other, swaps both button pictures and slides the colour panel, up for the spray and down for
 * the eraser.
 */
#include "game/colouring/spray_or_eraser.h"

#include "game/flow/state_manager.h"
#include "game/services/named_operations.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr int kColourPanel = 1;
constexpr float kPanelShift = 50.0f;
constexpr float kPanelSeconds = 0.5f;

// Relative to where the panel is now, so two presses move it twice.
void shift_panel(float dy) {
  GameObject& panel = *StateManager::instance->stateProbs.at(kColourPanel);
  // The target is fixed when the call is made: an eraser press 20 units into a rise of 50 aims 30
  // below where that rise began.
  tween::move_y(panel, panel.transform().position().y + dy, kPanelSeconds);
}

}  // namespace

void SprayOrEraser::SelectSpray() {
  audio->Play(0);
  spray->set_active(true);
  eraser->set_active(false);
  EraserSelector->picture = unSelectedEraser;
  spraySelector->picture = selectedSpray;
  shift_panel(kPanelShift);
}

void SprayOrEraser::SelectEraser() {
  audio->Play(0);
  shift_panel(-kPanelShift);
  EraserSelector->picture = selectedEraser;
  spraySelector->picture = unSelectedSpray;
  spray->set_active(false);
  eraser->set_active(true);
}

bool SprayOrEraser::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<SprayOrEraser> kOperations[] = {
      {"SelectSpray", &SprayOrEraser::SelectSpray},
      {"SelectEraser", &SprayOrEraser::SelectEraser},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
