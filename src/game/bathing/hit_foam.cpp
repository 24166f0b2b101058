#include "game/bathing/hit_foam.h"

#include "game/bathing/bubble_hit.h"
#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace salon {

void HitFoam::OnParticleCollision(GameObject& other) {
  if (!bathing::TakeBubbleHit(other, hitCount, isWashed, bathing::BodyMaterial)) return;
  if (hitCount >= static_cast<int>(bubbles.size()) - bathing::kBubblesLeftUnhit) FoamAll();
}

namespace {

bool foam_in(GameObject& bubble) {
  tween::scale(bubble, glm::vec3(1.0f), random::float_range(0.2f, 1.0f));
  return true;
}

}  // namespace

HitFoam::HitFoam() : foam_all_(foam_in, RevealDoneButton) {}

void HitFoam::FoamAll() { foam_all_.request(*this, bubbles); }

}  // namespace salon
