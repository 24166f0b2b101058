#pragma once
// What the foam jet's and the water jet's counters share. Each sits on its jet's emitter and
// uses up every "Bubble"-tagged object the jet hits: the tutorial's hint goes, the bubble's
// collider is switched off, it shrinks away and is counted, and the first hit starts the
// coat's ramp tween on the kind's material. Once enough are used up, every further hit runs
// the kind's pass over the whole list.

#include <vector>

#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

namespace bathing {

// A jet's pass runs once its hits reach the bubble list's size less this, so a big coat needs
// only a first pass, not a hit on every bubble.
inline constexpr int kBubblesLeftUnhit = 1200;

}  // namespace bathing

class BubbleHit : public Component {
 public:
  std::vector<Ref<GameObject>> bubbles;
  std::vector<Ref<ParticleEmitter>> particles;
  int hitCount = 0;
  Ref<MeshRenderer> PetMaterial;

  void OnParticleCollision(GameObject& other) override;

  [[nodiscard]] bool washed() const { return isWashed; }

 protected:
  // The dog's own material whose ramp the first hit starts: the body's or the rig's.
  [[nodiscard]] virtual Material& coat_material() const = 0;
  // Over every entry of the list; stops at a missing entry, and the next hit tries again.
  virtual void pass_over_all() = 0;

 private:
  bool isWashed = false;
};

}  // namespace salon
