#pragma once
// A loose soap bubble that pops (its object is destroyed) on the first thing it bumps into.

#include "platform/physics.h"
#include "platform/scene.h"

namespace salon {

class BubbleController : public ComponentOf<BubbleController> {
 public:
  void OnCollisionEnter(Collider& /*other*/) override { destroy(game_object()); }
};

}  // namespace salon
