#pragma once
// Turns the pet by swipes. For now it carries the turning angle the station set-ups reset;
// the swiping itself comes with the turning controls.

#include "platform/scene.h"

namespace salon {

class SwipeDetector : public ComponentOf<SwipeDetector> {
 public:
  static inline Ref<SwipeDetector> instance;

  float rot = 0.0f;  // degrees about the vertical axis

  void Awake() override { instance = this; }
};

}  // namespace salon
