#pragma once
// Step 11 of the frame: every active camera brain follows the live rig of highest priority.

#include <vector>

#include "engine/core/frame_system.h"

namespace salon {
class CameraRig;
class CameraBrain;
}  // namespace salon

namespace salon::engine {

class CameraRigSystem : public FrameSystem {
 public:
  void camera_rigs(float dt) override;
  void scene_unloading() override;

 private:
  // Rebuilt each frame; kept to reuse their storage.
  std::vector<CameraRig*> live_rigs_;
  std::vector<CameraBrain*> brains_;
};

}  // namespace salon::engine
