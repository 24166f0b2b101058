/*
 * Steers the dryer in physics steps through three phases: following the finger, flying home and
 * resting. Start records the rest pose and depth that the later steps rely on. The two flags mark
 * the phase, so the flight home is started once per release and the rest pose is restored once on
 * arrival.
 */
#include "game/bathing/dryer_follow.h"

#include <glm/gtc/quaternion.hpp>

#include "game/flow/state_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kGlideSeconds = 0.1f;
constexpr float kHomeSeconds = 1.0f;

glm::quat facing(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  // Points closer than 0.0001 give no usable direction, and normalizing a zero vector would yield
  // NaNs, so the rotation falls back to identity.
  if (glm::dot(d, d) < 1e-8f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::quatLookAtLH(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

void DryerFollow::Start() {
  home_ = transform().position();
  home_rotation_ = transform().rotation();
  if (const Camera* camera = Camera::main())
    depth_ = glm::dot(home_ - camera->transform().position(), camera->transform().forward());
}

void DryerFollow::FixedUpdate() {
  if (StateManager::instance->eState != GameState::Fan) return;
  const Camera* camera = Camera::main();
  if (!camera) return;
  if (!pointer::stroke_held()) {
    if (following_) {
      following_ = false;
      returning_ = true;
      // Started on the first step after release only; restarting it every step would keep
      // resetting its one-second run.
      tween::move(game_object(), home_, kHomeSeconds);
    }
    if (!returning_) return;
    // Nozzle on the dog all the way home, where it rests as it was placed.
    if (glm::distance(transform().position(), home_) < 1e-4f) {
      transform().set_rotation(home_rotation_);
      returning_ = false;
    } else {
      transform().set_rotation(facing(transform().position(), aim));
    }
    return;
  }
  returning_ = false;
  // A new stroke cancels the flight home, which would otherwise pull against the glide.
  if (!following_) tween::kill(game_object());
  following_ = true;
  const glm::vec3 to =
      camera->screen_to_world(input::pointer_position(), depth_, input::screen_size());
  tween::move(game_object(), to, kGlideSeconds);
  const auto on_dog = pointer::raised_ray_hit(modelLayer, pointer::kGrabReach);
  // Aims from where the dryer is now, not from the glide's target.
  transform().set_rotation(facing(transform().position(), on_dog ? on_dog->point : aim));
}

}  // namespace salon
