#pragma once
// The loader scene: fixes the frame rate and opens the level the player last started.

#include "platform/scene.h"

namespace salon {

class Loader : public ComponentOf<Loader> {
 public:
  void Start() override;
};

}  // namespace salon
