/*
 * Each washing frame first drops loose bubbles, then hides foam bubbles in list order through
 * washIndex, which never goes back. The finish is reached on the first washing frame after the
 * last bubble went.
 */
#include "game/bathing/wash_controller.h"

#include <algorithm>

#include "game/bathing/animation_controller.h"
#include "game/flow/done_button.h"
#include "game/flow/state_manager.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace salon {

void WashController::Update() {
  if (!anim->isWash) {
    if (water->is_playing()) water->stop();
    return;
  }
  const float dt = time::delta();
  for (int n = copies_.take(dt, 1.0); n > 0; --n) scatter_bubble();
  const int count = static_cast<int>(bubbles.size());
  const int due = clearing_.take(dt, kBubblesPerFrame);
  if (washIndex < count) {
    // With 5 bubbles, washIndex 4 and due 2, min(6, 5) gives 5, so the index never runs past the
    // list.
    const int end = std::min(washIndex + due, count);
    for (; washIndex < end; ++washIndex)
      if (GameObject* entry = bubbles[static_cast<std::size_t>(washIndex)].get())
        entry->set_active(false);
  } else {
    reveal_done_button();
    for (const Ref<ParticleEmitter>& drops : StateManager::instance->waterParticles)
      drops->game_object().set_active(true);
  }
  if (!water->is_playing()) water->play();
}

void WashController::scatter_bubble() {
  const Transform& t = transform();
  const auto hit = physics::raycast(Ray{t.position(), t.left()}, kReach, modelLayer);
  if (!hit) return;
  const glm::vec3 at = hit->point + random::inside_unit_sphere() * kScatter;
  GameObject& copy = instantiate(*bubble, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The copy takes the washer's rotation, turned further so that its up axis lies along the
  // surface normal.
  copy.transform().set_rotation(math::from_to_rotation(t.up(), hit->normal) * t.rotation());
}

}  // namespace salon
