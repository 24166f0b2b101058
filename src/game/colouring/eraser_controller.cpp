#include "game/colouring/eraser_controller.h"

#include "game/flow/state_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kHomeSeconds = 1.0f;
constexpr float kGlideSeconds = 0.1f;

}  // namespace

void EraserController::FixedUpdate() {
  if (StateManager::instance->eState != GameState::Idle) return;
  if (!input::pointer_held()) {
    tween::move(game_object(), firstPos, kHomeSeconds);
    return;
  }
  if (const auto hit = pointer::raised_ray_hit(modelLayer)) {
    pointer::glide_onto(game_object(), *hit);
    return;
  }
  if (const auto hit = pointer::raised_ray_hit(freeShaver))
    tween::move(game_object(), hit->point, kGlideSeconds);
}

}  // namespace salon
