/*
 * Keeps the instruction line, the enlarged slot and the ticks in step with the game state. Two
 * paths lead to mark(): a state change, heard while this component is enabled, and the done
 * button's press, which arrives before the state moves on. After a press the line may cheer for a
 * moment, until the next state change writes its own text over it.
 */
#include "game/flow/station_guide.h"

#include <algorithm>
#include <string>

#include "game/flow/progress_controller.h"
#include "game/flow/state_manager.h"

namespace salon {

std::string_view StationGuide::instruction(GameState state) {
  switch (state) {
    case GameState::Cutting:
      return "Shave the fur";
    case GameState::Idle:
      return "Spray a colour";
    case GameState::Shower:
      return "Rub in the soap";
    case GameState::Wash:
      return "Rinse off the foam";
    case GameState::Fan:
      return "Hold the dryer on the dog";
    case GameState::Acc:
      return "Pick an accessory!";
    default:
      return {};
  }
}

int StationGuide::slot_of(GameState state) {
  switch (state) {
    case GameState::Cutting:
      return 0;
    case GameState::Idle:
      return 1;
    case GameState::Shower:
      return 2;
    case GameState::Wash:
      return 3;
    case GameState::Fan:
      return 4;
    case GameState::Acc:
      return 5;
    default:
      // Doubles as the sign for "no station": on_state stops on it before touching the slots.
      return -1;
  }
}

std::string_view StationGuide::cheer(GameState state) {
  switch (state) {
    case GameState::Cutting:
      return "Nice trim! Colour is next";
    case GameState::Acc:
      return "All done!";
    default:
      return {};
  }
}

void StationGuide::OnEnable() {
  StateManager::OnGameStateChanged.subscribe(StateListener::bind(*this, &StationGuide::on_state));
}

void StationGuide::OnDisable() {
  // Binds the same object and method again, since removal looks for an equal listener rather than
  // the same one; the pair keeps one subscription per enable.
  StateManager::OnGameStateChanged.unsubscribe(StateListener::bind(*this, &StationGuide::on_state));
}

void StationGuide::on_state(GameState state) {
  const std::string_view say = instruction(state);
  if (Text* text = line.get()) text->text = std::string(say);
  // The text is written even when empty, so the plate goes with it and no old line is left behind.
  if (GameObject* plate = line_plate.get()) plate->set_active(!say.empty());
  const int current = slot_of(state);
  // Away from the stations (menu, shop, album, showroom) the strip is hidden or as it was.
  if (current < 0) return;
  mark(current);
}

void StationGuide::StationDone() {
  if (!StateManager::instance) return;
  const GameState state = StateManager::instance->eState;
  const std::string_view say = cheer(state);
  if (say.empty()) return;  // the next station's own line follows in this same press
  if (Text* text = line.get()) text->text = std::string(say);
  // After trimming this is mark(1): slot 0 ticked, slot 1 enlarged. After dressing it is mark(6):
  // with six slots none is enlarged and each one that has a tick shows it.
  mark(slot_of(state) + 1);  // the next slot, past the strip's end after dressing
}

void StationGuide::mark(int current) {
  const ProgressController* marks = strip.get();
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    Image* slot = slots[static_cast<std::size_t>(i)].get();
    if (!slot) continue;
    // Slots other than the current one go back to scale 1, so the earlier highlight clears without
    // being remembered.
    slot->transform().set_local_scale(glm::vec3(i == current ? kCurrentScale : 1.0f));
    // The strip's own icons keep the marks its set-ups give them.
    const bool own = marks && std::any_of(marks->products.begin(), marks->products.end(),
                                          [slot](const Ref<Image>& p) { return p.get() == slot; });
    // Without a strip there are no pictures to borrow, and the slot keeps its own; scale and ticks
    // still apply.
    if (marks && !own) slot->picture = i == current ? marks->selected : marks->notSelected;
    // The tick list may be shorter than the slots or have gaps; such slots go without a tick.
    if (i < static_cast<int>(done_marks.size()))
      if (GameObject* tick = done_marks[static_cast<std::size_t>(i)].get())
        tick->set_active(i < current);
  }
}

bool StationGuide::invoke(std::string_view operation, const OperationArg&) {
  if (operation != "StationDone") return false;
  StationDone();
  return true;
}

}  // namespace salon
