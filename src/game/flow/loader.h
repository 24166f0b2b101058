#pragma once
// The loader scene: fixes the frame rate and opens the level the player last started.

#include "platform/scene.h"

namespace salon {

class Loader : public ComponentOf<Loader> {
 public:
  void Start() override;
  // The build index Start opens: the stored "Level", or the first level when the build does
  // not hold it. What the splash prepares ahead follows it.
  [[nodiscard]] static int level_to_open();
};

}  // namespace salon
