#pragma once
// The pet's reaction to being bathed: while the player works on the dog in the soap, rinse
// and drying stations, the "ShowerAnimation" parameter of its animator grows, and the flags
// say which station is being worked on, for the stroke-driven tools to read.

#include <cstdint>

#include "platform/animation.h"
#include "platform/scene.h"

namespace salon {

class AnimationController : public ComponentOf<AnimationController> {
 public:
  Ref<Animator> anim;
  float animRange = 0.0f;  // the value last written to "ShowerAnimation"; only grows
  bool isBubble = false;   // the soap station is being worked on
  bool isWash = false;     // the rinse station
  bool isFan = false;      // the drying station
  std::uint32_t modelLayer = 0;

  // The reaction step.
  void FixedUpdate() override;

 private:
  void advance(float step);
  void set_flags(bool bubble, bool wash, bool fan);
};

}  // namespace salon
