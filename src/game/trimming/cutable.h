#pragma once
// A fur piece on the pet: when the shaver's collider (tagged "Shaver") enters its trigger,
// the piece vanishes, the cut count grows and the cut listeners are told.

#include "platform/physics.h"
#include "platform/scene.h"

namespace salon {

class Cutable : public ComponentOf<Cutable> {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace salon
