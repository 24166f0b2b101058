/*
 * Requests a blink cycle on each frame whose state allows it, while the functionOn flag keeps
 * cycles from overlapping.
 */
#include "game/bathing/anim_controller.h"

#include "game/flow/state_manager.h"

namespace salon {

void AnimController::Start() { animator = game_object().get_component<Animator>(); }

void AnimController::Update() {
  const GameState state = StateManager::instance->eState;
  if (state != GameState::Acc && state != GameState::Showroom && state != GameState::AfterGame)
    start_routine(*this, Platform());  // ends at once while a cycle runs
  else
    animator->set_bool("isBlink", false);
}

// Entering an excluded state clears "isBlink" but doesn't cancel a running cycle, which waits out
// both delays before another can start.
Routine AnimController::Platform() {
  if (functionOn) co_return;
  functionOn = true;
  animator->set_bool("isBlink", true);
  co_await Wait{animationLength};
  animator->set_bool("isBlink", false);
  co_await Wait{delay};
  functionOn = false;
}

}  // namespace salon
