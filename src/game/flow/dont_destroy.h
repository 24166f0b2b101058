#pragma once
// Keeps its object (and subtree) alive across scene loads, until the app ends.

#include "platform/scene.h"

namespace salon {

class DontDestroy : public ComponentOf<DontDestroy> {
 public:
  void Awake() override { dont_destroy_on_load(game_object()); }
};

}  // namespace salon
