#pragma once
// One tuft of fur on the pet. Only the collider tagged "Shaver" cuts it, so the other tools
// brushing past leave the coat alone. A cut hides the tuft, adds one to the checker's count
// and lets the onCut listeners react.

#include "platform/physics.h"
#include "platform/scene.h"

namespace salon {

class Cutable : public ComponentOf<Cutable> {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace salon
