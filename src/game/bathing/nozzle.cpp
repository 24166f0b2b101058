/*
 * Handles press, hold and release as exclusive branches of one frame, with the depth and offset
 * taken at the press steering the whole drag.
 */
#include "game/bathing/nozzle.h"

#include "game/services/audio_manager.h"
#include "game/services/frame_pace.h"
#include "game/services/pointer_rays.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kGrabDepth = 0.6f;
constexpr float kFollowSeconds = 0.2f;
constexpr float kHomeSeconds = 1.0f;

}  // namespace

void Nozzle::Update() {
  GameObject& self = game_object();
  if (pointer::stroke_pressed()) {
    if (!pointer::grab_test(self)) return;
    spray->play();
    audio->Play();
    mZCoord = kGrabDepth;
    // Needs mZCoord set first, since GetMouseWorldPos reads it; the offset keeps the nozzle from
    // jumping its centre to the finger.
    mOffset = self.transform().position() - GetMouseWorldPos();
  } else if (pointer::stroke_held()) {
    // Slipping off the nozzle pauses the drag, but the jet runs on until release.
    if (!pointer::grab_test(self)) return;
    startTime += pace::tuned_frames_this_frame();
    Pos = GetMouseWorldPos();
    tween::move(self, Pos + mOffset, kFollowSeconds);
  } else if (input::pointer_released()) {
    startTime = 0.0f;
    spray->stop();
    audio->Stop();
    tween::move(self, firstPos, kHomeSeconds);
  }
}

glm::vec3 Nozzle::GetMouseWorldPos() const { return pointer::mouse_world_pos(mZCoord); }

}  // namespace salon
