#pragma once
// The dog's bathing reaction: while the player works on the dog in a bathing station it
// advances the animator's "ShowerAnimation" and says which station is being worked on, for the
// stroke-driven tools (the bubble spreader, the washer, the fan).

#include <cstdint>

#include "platform/animation.h"
#include "platform/scene.h"

namespace salon {

class AnimationController : public ComponentOf<AnimationController> {
 public:
  Ref<Animator> anim;
  float animRange = 0.0f;  // the value last written to "ShowerAnimation"; only grows
  bool isBubble = false;
  bool isWash = false;
  bool isFan = false;
  std::uint32_t modelLayer = 0;

  void FixedUpdate() override;
};

}  // namespace salon
