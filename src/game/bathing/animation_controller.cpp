#include "game/bathing/animation_controller.h"

#include "game/flow/state_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace salon {
namespace {

constexpr float kSoapStep = 0.015f;   // per physics step on the dog
constexpr float kRinseStep = 0.002f;  // per physics step, rinsing and drying
constexpr float kRaise = 150.0f;      // pixels above the finger, so the finger hides nothing
constexpr float kReach = 5.0f;

bool raised_ray_hits(std::uint32_t mask) {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const glm::vec2 at = input::pointer_position() + glm::vec2(0.0f, kRaise);
  return physics::raycast(camera->screen_point_to_ray(at, input::screen_size()), kReach, mask)
      .has_value();
}

}  // namespace

void AnimationController::advance(float step) {
  animRange += step;
  anim->set_float("ShowerAnimation", animRange);
}

void AnimationController::set_flags(bool bubble, bool wash, bool fan) {
  isBubble = bubble;
  isWash = wash;
  isFan = fan;
}

void AnimationController::FixedUpdate() {
  const GameState state = StateManager::instance->eState;
  const bool held = pointer::stroke_held();
  if (held && state == GameState::Shower) {
    // Off the dog nothing changes: the flags keep the last step's values.
    if (!raised_ray_hits(modelLayer)) return;
    advance(kSoapStep);
    set_flags(true, false, false);
  } else if (held && state == GameState::Wash) {
    advance(kRinseStep);
    set_flags(false, true, false);
  } else if (held && state == GameState::Fan) {
    advance(kRinseStep);
    set_flags(false, false, true);
  } else {
    set_flags(false, false, false);
  }
}

}  // namespace salon
