#include "game/camera/camera_switcher.h"

#include "platform/log.h"
#include "platform/tween.h"

namespace salon {

void CameraSwitcher::Awake() {
  if (Instance && Instance.get() != this) {
    destroy(game_object());
    return;
  }
  Instance = this;
}

void CameraSwitcher::ShowCamera(int index, GameObject* target) {
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const bool chosen = index >= 0 && static_cast<std::size_t>(index) == i;
    // A rig destroyed since the scene was set up is skipped; a chosen one is still stored,
    // and then reads as no current rig.
    if (chosen) currentCam = cameras[i];
    CameraRig* rig = cameras[i].get();
    if (!rig) continue;
    rig->set_priority(kListedPriority);
    if (!chosen) continue;
    rig->set_priority(kLivePriority);
    if (target) {
      rig->follow = target;
      rig->look_at = target;
    }
  }
}

void CameraSwitcher::UpdateFollowOffset(glm::vec3 value, float duration, float delay) {
  CameraRig* rig = currentCam.get();
  if (!rig || !rig->follow_body()) return;
  // The rig owns the tween, so it ends with the rig; the body is looked up on every write in
  // case the rig's body was changed meanwhile.
  const Ref<CameraRig> ref = currentCam;
  tween::value_vec3(
      *rig,
      [ref] {
        const CameraRig* r = ref.get();
        const FollowBody* body = r ? r->follow_body() : nullptr;
        return body ? body->follow_offset : glm::vec3(0.0f);
      },
      [ref](glm::vec3 offset) {
        CameraRig* r = ref.get();
        if (FollowBody* body = r ? r->follow_body() : nullptr) body->follow_offset = offset;
      },
      value, duration)
      .set_delay(delay);
}

bool CameraSwitcher::invoke(std::string_view operation, const OperationArg& arg) {
  if (operation != "ShowCamera") return false;
  if (const int* index = std::get_if<int>(&arg)) {
    ShowCamera(*index, nullptr);
  } else {
    log::warn("CameraSwitcher.ShowCamera on '" + game_object().name() +
              "' needs an int constant (the rig number); the binding did nothing");
  }
  return true;
}

void CameraSwitcher::remap_references(const ReferenceMap& map) {
  for (Ref<CameraRig>& rig : cameras) rig = map.remap(rig);
  currentCam = map.remap(currentCam);
}

}  // namespace salon
