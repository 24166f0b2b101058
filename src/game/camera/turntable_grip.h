#pragma once
// The hand on the turntable slider. The slider alone keeps spinning the pet after the finger
// lets go, and a turn button pressed next would drag the pet back to its stale heading. So the
// grip stops earlier turns when the slider is taken, springs the slider back to 0 when it is
// let go (or hidden mid-drag), and hands the pet's heading over to the turn buttons.

#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class TurntableGrip : public ComponentOf<TurntableGrip>, public PointerHandler {
 public:
  Ref<Slider> slider;
  Ref<GameObject> platform;  // what the slider turns: the pet

  void OnPointerDown() override;
  void Update() override;
  void OnDisable() override;

 private:
  void let_go();

  bool held_ = false;
};

}  // namespace salon
