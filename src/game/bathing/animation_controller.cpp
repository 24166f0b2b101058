#include "game/bathing/animation_controller.h"

#include "game/bathing/pointer_local.h"
#include "game/flow/state_manager.h"
#include "platform/input.h"

namespace salon {
namespace {

constexpr float kSoapPace = 0.015f;  // per physics step while the bar's ray is on the dog
constexpr float kRinseAndDryPace = 0.002f;

}  // namespace

void AnimationController::FixedUpdate() {
  const GameState state = StateManager::instance->eState;
  const bool held = input::pointer_held();
  const auto advance = [this](float by, bool bubble, bool wash, bool fan) {
    animRange += by;
    anim->set_float("ShowerAnimation", animRange);
    isBubble = bubble;
    isWash = wash;
    isFan = fan;
  };
  if (held && state == GameState::Shower) {
    // Off the dog nothing changes, not even the flags.
    if (bathing::RaisedPointerRay(modelLayer)) advance(kSoapPace, true, false, false);
  } else if (held && state == GameState::Wash) {
    advance(kRinseAndDryPace, false, true, false);
  } else if (held && state == GameState::Fan) {
    advance(kRinseAndDryPace, false, false, true);
  } else {
    isBubble = isWash = isFan = false;
  }
}

}  // namespace salon
