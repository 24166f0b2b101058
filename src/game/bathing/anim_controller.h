#pragma once
// Keeps the pet blinking now and then, except while it is dressed or shown off: the
// animator's "isBlink" stays true for `animationLength` seconds and false for `delay` seconds,
// and the cycle repeats.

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
