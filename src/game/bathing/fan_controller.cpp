/*
 * Works through the drops by index while the fan flag is set; letting go stops the air but keeps
 * the index and scale, so drying resumes where it paused.
 */
#include "game/bathing/fan_controller.h"

#include "game/bathing/animation_controller.h"
#include "game/flow/done_button.h"
#include "game/flow/state_manager.h"
#include "game/services/frame_pace.h"

namespace salon {

void FanController::Update() {
  if (!anim->isFan) {
    if (water->is_playing()) water->stop();
    return;
  }
  const auto& drops = StateManager::instance->waterParticles;
  if (waterIndex < static_cast<int>(drops.size())) {
    drops[static_cast<std::size_t>(waterIndex)]->transform().set_local_scale(glm::vec3(waterScale));
    if (waterScale <= 0.0f) {
      ++waterIndex;
      // The subtraction below still applies this frame: at one tuned frame, the next drop starts
      // at 0.099 and needs about 100 frames, against 1,000 for the first.
      waterScale = kNextDropScale;
    }
    waterScale -= kShrinkPerFrame * pace::tuned_frames_this_frame();
  } else {
    reveal_done_button();
  }
  if (!water->is_playing()) water->play();
}

}  // namespace salon
