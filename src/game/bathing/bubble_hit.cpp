/*
 * Turns each particle hit on a bubble into one counted use, and leaves the coat and the final pass
 * to the derived jet.
 */
#include "game/bathing/bubble_hit.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/tutorial_manager.h"
#include "platform/physics.h"
#include "platform/tween.h"

namespace salon {

void BubbleHit::OnParticleCollision(GameObject& other) {
  if (!other.compare_tag("Bubble")) return;
  TutorialManager::instance->KillTutorial();
  // Off before the shrinking starts, so one bubble isn't counted again during its half second.
  if (auto* collider = other.get_component<Collider>()) collider->set_enabled(false);
  tween::scale(other, glm::vec3(0.0f), 0.5f);
  ++hitCount;
  if (!isWashed) {
    bathing::start_ramp_tween(coat_material(), 1.0f, 1.0f);
    isWashed = true;
  }
  // With 1,500 bubbles, hit 300 is the first to ask.
  if (hitCount >= static_cast<int>(bubbles.size()) - bathing::kBubblesLeftUnhit) pass_over_all();
}

}  // namespace salon
