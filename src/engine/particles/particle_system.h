#pragma once
// Step 10 of the frame: every active emitter simulates.

#include "engine/core/frame_system.h"

namespace salon::engine {

class ParticleSystem : public FrameSystem {
 public:
  void particles(float dt) override;
};

}  // namespace salon::engine
