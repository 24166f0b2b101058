#include "game/bathing/hit_foam.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "game/flow/tutorial_manager.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace salon {

void HitFoam::OnParticleCollision(GameObject& other) {
  if (!other.compare_tag("Bubble")) return;
  TutorialManager::instance->KillTutorial();
  if (auto* collider = other.get_component<Collider>()) collider->set_enabled(false);
  tween::scale(other, glm::vec3(0.0f), 0.5f);
  ++hitCount;
  if (!isWashed) {
    bathing::StartRampTween(bathing::BodyMaterial(), 1.0f, 1.0f);
    isWashed = true;
  }
  if (hitCount >= static_cast<int>(bubbles.size()) - kBubblesForFree) FoamAll();
}

void HitFoam::FoamAll() {
  for (const Ref<GameObject>& entry : bubbles) {
    GameObject* bubble = entry.get();
    if (!bubble) return;  // the next hit tries again from the start
    tween::scale(*bubble, glm::vec3(1.0f), random::float_range(0.2f, 1.0f));
  }
  RevealDoneButton();
}

}  // namespace salon
