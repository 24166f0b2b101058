#include "game/bathing/bubble_hit.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/tutorial_manager.h"
#include "platform/physics.h"
#include "platform/tween.h"

namespace salon::bathing {

bool TakeBubbleHit(GameObject& other, int& hitCount, bool& isWashed, Material& (*material)()) {
  if (!other.compare_tag("Bubble")) return false;
  TutorialManager::instance->KillTutorial();
  if (auto* collider = other.get_component<Collider>()) collider->set_enabled(false);
  tween::scale(other, glm::vec3(0.0f), 0.5f);
  ++hitCount;
  if (!isWashed) {
    StartRampTween(material(), 1.0f, 1.0f);
    isWashed = true;
  }
  return true;
}

}  // namespace salon::bathing
