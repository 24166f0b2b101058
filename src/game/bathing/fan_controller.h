#pragma once
// The drying station's fan: while the finger is down it blows and shrinks the water drops the
// rinse left on the dog, one after another, by so much per frame of 1/60 s; when all are dried the
// station may end.

#include <cstdint>

#include "platform/particles.h"
#include "platform/scene.h"

namespace salon {

class AnimationController;

class FanController : public ComponentOf<FanController> {
 public:
  static constexpr float kShrinkPerFrame = 0.001f;  // per frame of 1/60 s
  static constexpr float kNextDropScale = 0.1f;

  Ref<AnimationController> anim;
  std::uint32_t modelLayer = 0;
  Ref<ParticleEmitter> water;
  float waterScale = 1.0f;  // the scale the current drop gets next frame

  void Update() override;

  [[nodiscard]] int index() const { return waterIndex; }

 private:
  int waterIndex = 0;
};

}  // namespace salon
