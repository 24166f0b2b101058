#include "game/colouring/eraser_controller.h"

#include <limits>

#include "game/flow/state_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/physics.h"

namespace salon {
namespace {

constexpr float kClearance = 0.004f;  // rays start this far along, off the surface it rests on
constexpr float kDetour = 0.3f;       // how far up and out a blocked step aims

}  // namespace

void EraserController::FixedUpdate() {
  if (StateManager::instance->eState != GameState::Idle) return;
  const pointer::ToolAim aim = pointer::aim_tool(modelLayer, freeShaver);
  // The way home is cast only when the eraser goes there.
  pointer::follow_aim(game_object(), aim.kind == pointer::ToolAim::Home ? way_home() : firstPos,
                      aim);
}

glm::vec3 EraserController::way_home() const {
  const auto clear = [this](glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= kClearance) return true;
    const glm::vec3 along = d / length;
    return !physics::raycast({from + along * kClearance, along}, length - kClearance, modelLayer);
  };
  const glm::vec3 here = transform().position();
  if (clear(here, firstPos)) return firstPos;
  // Blocked (say behind a leg): step to the open point nearby from which home is in sight, or
  // failing that the open one nearest home; the next step looks again.
  static constexpr glm::vec3 kSteps[] = {{0, 1, 0},  {1, 0, 0},  {-1, 0, 0}, {0, 0, 1},  {0, 0, -1},
                                         {1, 1, 0},  {-1, 1, 0}, {0, 1, 1},  {0, 1, -1}, {1, 0, 1},
                                         {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}};
  glm::vec3 best = firstPos;
  float best_score = std::numeric_limits<float>::max();
  for (const glm::vec3& step : kSteps) {
    const glm::vec3 to = here + glm::normalize(step) * kDetour;
    if (!clear(here, to)) continue;
    const float score = glm::distance(to, firstPos) - (clear(to, firstPos) ? 100.0f : 0.0f);
    if (score < best_score) {
      best_score = score;
      best = to;
    }
  }
  return best;
}

}  // namespace salon
