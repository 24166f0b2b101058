#pragma once
// Step 9 of the frame: state machines and simple animations of active objects advance.

#include "engine/core/frame_system.h"

namespace salon::engine {

class AnimationSystem : public FrameSystem {
 public:
  void animation(float dt) override;
};

}  // namespace salon::engine
