#pragma once
// The level's single camera switch. Choosing a view raises one listed rig's priority above the
// rest, and the rig system blends the main camera over to it; the switch can also tween the
// follow offset of the rig now in charge. State set-ups call it whenever a state wants a
// different view.

#include <glm/glm.hpp>
#include <vector>

#include "platform/camera_rigs.h"
#include "platform/scene.h"

namespace salon {

class CameraSwitcher : public ComponentOf<CameraSwitcher> {
 public:
  // The switchable rigs, set in the scene; the index is the rig number callers pass.
  std::vector<Ref<CameraRig>> cameras;
  // Set by each ShowCamera whose index is in the list (others leave it); empty until then.
  Ref<CameraRig> currentCam;
  bool shaking = false;  // scene data that no operation reads

  // Set at creation, never cleared; reads as absent once that switch is destroyed.
  static inline Ref<CameraSwitcher> Instance;

  // A second live switch removes its own object (and does nothing else).
  void Awake() override;

  // Every listed rig to priority 10, rig `index` to 11. A target, when given, becomes the
  // chosen rig's follow and look-at target. An index outside the list raises none and leaves
  // currentCam alone.
  void ShowCamera(int index, GameObject* target);
  // Tweens currentCam's follow offset to `value` over `duration` seconds after `delay`
  // seconds, with the default easing. Nothing happens without a current rig or when that
  // rig's body is not a follow body.
  void UpdateFollowOffset(glm::vec3 value, float duration, float delay);

  // "ShowCamera" with an int constant, for UI bindings.
  bool invoke(std::string_view operation, const OperationArg& arg) override;
  void remap_references(const ReferenceMap& map) override;

 private:
  static constexpr int kListedPriority = 10;
  static constexpr int kLivePriority = 11;
};

}  // namespace salon
