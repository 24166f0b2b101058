#pragma once
// The pointer-follow drag both nozzles share: press on the nozzle starts its jet and sound,
// holding over it drags it at screen depth 0.6 (a new 0.2 s tween each frame), and any
// release stops the jet and sound and sends the nozzle home over 1 s.

#include "game/services/audio_manager.h"
#include "game/services/frame_pace.h"
#include "game/services/pointer_rays.h"
#include "platform/input.h"
#include "platform/particles.h"
#include "platform/tween.h"

namespace salon::bathing {

inline constexpr float kGrabDepth = 0.6f;
inline constexpr float kFollowSeconds = 0.2f;
inline constexpr float kHomeSeconds = 1.0f;

// startTime counts frames of 1/60 s however fast the game runs.
// Tool: has audio, spray, mZCoord, mOffset, Pos, firstPos, startTime and GetMouseWorldPos().
template <class Tool>
void DragNozzle(Tool& tool) {
  GameObject& self = tool.game_object();
  if (pointer::stroke_pressed()) {
    if (!pointer::grab_test(self)) return;
    tool.spray->play();
    tool.audio->Play();
    tool.mZCoord = kGrabDepth;
    tool.mOffset = self.transform().position() - tool.GetMouseWorldPos();
  } else if (pointer::stroke_held()) {
    if (!pointer::grab_test(self)) return;
    tool.startTime += pace::tuned_frames_this_frame();
    tool.Pos = tool.GetMouseWorldPos();
    tween::move(self, tool.Pos + tool.mOffset, kFollowSeconds);
  } else if (input::pointer_released()) {
    tool.startTime = 0.0f;
    tool.spray->stop();
    tool.audio->Stop();
    tween::move(self, tool.firstPos, kHomeSeconds);
  }
}

}  // namespace salon::bathing
