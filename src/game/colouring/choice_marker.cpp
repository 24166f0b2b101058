/*
 * The starting choice and later clicks both go through mark, which stores the index, rescales the
 * whole row and moves the ring, so the previous button shrinks back without being tracked.
 */
#include "game/colouring/choice_marker.h"

#include "game/services/operation_args.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kPopSeconds = 0.15f;

}  // namespace

void ChoiceMarker::mark(int index) {
  // An index outside the row changes nothing, so the earlier mark stays.
  if (index < 0 || index >= static_cast<int>(choices.size())) return;
  chosen = index;
  for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
    GameObject* button = choices[static_cast<std::size_t>(i)].get();
    if (!button) continue;
    tween::scale(*button, glm::vec3(i == index ? kChosenScale : 1.0f), kPopSeconds);
  }
  GameObject* on = choices[static_cast<std::size_t>(index)].get();
  if (GameObject* r = ring.get(); r && on) {
    const glm::vec3 at = on->transform().position();
    // Only x and y come from the button; the ring keeps its own depth.
    r->transform().set_position({at.x, at.y, r->transform().position().z});
    r->set_active(true);
  }
}

bool ChoiceMarker::invoke(std::string_view operation, const OperationArg& arg) {
  if (operation != "mark") return false;
  mark(int_arg(arg));
  return true;
}

}  // namespace salon
