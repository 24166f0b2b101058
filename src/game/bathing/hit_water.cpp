/*
 * Plugs the rig's material and a shrinking pass into the shared hit counting.
 */
#include "game/bathing/hit_water.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace salon {

namespace {

bool rinse_off(GameObject& bubble) {
  const glm::vec3 s = bubble.transform().local_scale();
  // Bubbles whose scale vector is shorter than about 0.00001 count as gone, so repeated passes
  // start no needless tweens on them.
  if (glm::dot(s, s) >= bathing::kScaleEpsilonSquared)
    tween::scale(bubble, glm::vec3(0.0f), random::float_range(0.2f, 1.0f));
  return true;
}

}  // namespace

HitWater::HitWater() : rinse_all_(rinse_off, reveal_done_button) {}

Material& HitWater::coat_material() const { return bathing::rig_material(); }

void HitWater::pass_over_all() { rinse_all_.request(*this, bubbles); }

}  // namespace salon
