#include "game/bathing/hit_water.h"

#include "game/bathing/bubble_hit.h"
#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace salon {

void HitWater::OnParticleCollision(GameObject& other) {
  if (!bathing::TakeBubbleHit(other, hitCount, isWashed, bathing::RigMaterial)) return;
  if (hitCount >= static_cast<int>(bubbles.size()) - bathing::kBubblesLeftUnhit) RinseAll();
}

namespace {

bool rinse_off(GameObject& bubble) {
  const glm::vec3 s = bubble.transform().local_scale();
  if (glm::dot(s, s) >= bathing::kScaleEpsilonSquared)
    tween::scale(bubble, glm::vec3(0.0f), random::float_range(0.2f, 1.0f));
  return true;
}

}  // namespace

HitWater::HitWater() : rinse_all_(rinse_off, RevealDoneButton) {}

void HitWater::RinseAll() { rinse_all_.request(*this, bubbles); }

}  // namespace salon
