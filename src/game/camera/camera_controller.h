#pragma once
// Turntable control: whenever the slider is away from zero, each physics step rotates the
// platform around its own vertical axis by that many degrees.

#include "platform/camera_rigs.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class CameraController : public ComponentOf<CameraController>, public PointerHandler {
 public:
  Ref<CameraRig> camera;
  Ref<GameObject> selected;
  Ref<Slider> slider;
  Ref<GameObject> platform;

  void Start() override;
  void FixedUpdate() override;
  void OnPointerUp() override {}  // releasing neither resets the slider nor stops the turn

  // `cm`: the rig's track body as looked up at start, or null.
  [[nodiscard]] const TrackBody* cm() const {
    return has_track_ && camera ? camera->track_body() : nullptr;
  }

 private:
  bool has_track_ = false;  // the rig's track body, looked up at start
};

}  // namespace salon
