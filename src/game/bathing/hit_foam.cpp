/*
 * Supplies the foam jet's coat material and its growing pass to the shared hit counting.
 */
#include "game/bathing/hit_foam.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace salon {

namespace {

// Never refuses, so only a missing entry can cut this pass short.
bool foam_in(GameObject& bubble) {
  tween::scale(bubble, glm::vec3(1.0f), random::float_range(0.2f, 1.0f));
  return true;
}

}  // namespace

HitFoam::HitFoam() : foam_all_(foam_in, reveal_done_button) {}

Material& HitFoam::coat_material() const { return bathing::body_material(); }

void HitFoam::pass_over_all() { foam_all_.request(*this, bubbles); }

}  // namespace salon
