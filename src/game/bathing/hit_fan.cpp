/*
 * Counts puffs on the dog and uses the first to start drying.
 */
#include "game/bathing/hit_fan.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "game/flow/tutorial_manager.h"

namespace salon {

void HitFan::OnParticleCollision(GameObject& other) {
  if (!other.compare_tag("Model")) return;
  TutorialManager::instance->KillTutorial();
  ++hitCount;
  // Later puffs still count, but must not restart the two-second ramp.
  if (isWashed) return;
  bathing::start_ramp_tween(bathing::rig_material(), 0.67f, 2.0f);
  isWashed = true;
  reveal_done_button();
}

}  // namespace salon
