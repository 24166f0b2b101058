#pragma once
// The rinse station's washer. With the finger down it clears the foam two bubbles per frame
// of 1/60 s, keeps its water running and drops a loose bubble a frame of 1/60 s at the point its
// sideways ray finds on the dog. Once every bubble is gone the station can end, and the dog is left
// dripping.

#include <cstdint>
#include <vector>

#include "game/services/frame_pace.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace salon {

class AnimationController;

class WashController : public ComponentOf<WashController> {
 public:
  static constexpr int kBubblesPerFrame = 2;
  static constexpr float kReach = 20.0f;
  static constexpr float kScatter = 0.15f;  // loose bubbles land this far around the hit

  Ref<AnimationController> anim;
  Ref<GameObject> bubble;  // template of the loose bubbles
  Ref<ParticleEmitter> waterDrip;
  std::uint32_t modelLayer = 0;
  std::vector<Ref<GameObject>> bubbles;
  Ref<ParticleEmitter> water;

  void Update() override;

  [[nodiscard]] int index() const { return washIndex; }

 private:
  void scatter_bubble();
  int washIndex = 0;
  pace::Owed copies_;    // loose bubbles owed
  pace::Owed clearing_;  // foam bubbles owed
};

}  // namespace salon
