#include "game/bathing/shower_controller.h"

#include "game/bathing/animation_controller.h"
#include "game/flow/done_button.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/tween.h"

namespace salon {

void ShowerController::Update() {
  if (!anim->isBubble) return;
  const int count = static_cast<int>(bubbles.size());
  if (bubbleindex >= count) {
    audio->Stop();
    reveal_done_button();
    game_object().set_active(false);  // finished: no more frames
    TutorialManager::instance->KillTutorial();
    return;
  }
  // The reaction flag may be left over from a stroke that has left the dog; our own ray decides.
  if (!pointer::raised_ray_hit(modelLayer)) return;
  const int due = pace_.take_this_frame(kBubblesPerFrame);
  for (int n = 0; n < due && bubbleindex < count; ++n) {
    if (!audio->IsPlaying()) audio->Play(0);
    GameObject* entry = bubbles[static_cast<std::size_t>(bubbleindex)].get();
    if (!entry) return;  // a hole in the list stops the spreader here
    entry->set_active(true);
    tween::scale(*entry, glm::vec3(1.1f), 1.0f);
    ++bubbleindex;
  }
}

}  // namespace salon
