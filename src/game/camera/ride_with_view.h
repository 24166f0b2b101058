#pragma once
// Keeps a station's tool on screen while the camera is still on its way to the station's view:
// the tool's rest place is laid out for that view, so without this it would only come into
// sight once the blend ends. From the moment its props are shown until the camera has arrived
// (or the player starts a stroke), the tool rides at the same place relative to the camera as
// its rest place is relative to the view.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera_rigs.h"
#include "platform/scene.h"

namespace salon {

class RideWithView : public ComponentOf<RideWithView> {
 public:
  Ref<CameraRig> view;  // the view the tool's rest place was laid out for

  void OnEnable() override;
  void Update() override;

  [[nodiscard]] bool riding() const { return riding_; }

 private:
  bool riding_ = false;
  glm::vec3 rest_position_{0.0f};
  glm::quat rest_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace salon
