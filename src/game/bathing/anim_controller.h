#pragma once
// The pet's blink: outside dressing and the showroom, the animator's "isBlink" is on for
// `animationLength` seconds, then off for `delay` seconds, over and over.

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace salon {

class AnimController : public ComponentOf<AnimController> {
 public:
  Ref<Animator> animator;        // the one on this object, taken on the first frame
  float delay = 15.0f;           // seconds with "isBlink" off between blinks
  float animationLength = 0.0f;  // seconds with "isBlink" on
  bool functionOn = false;       // a blink cycle is running

  void Start() override;
  void Update() override;

 private:
  Routine Platform();
};

}  // namespace salon
