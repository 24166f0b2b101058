#include "game/services/button_clicks.h"

#include "game/services/audio_manager.h"
#include "platform/ui.h"

namespace salon {

void ButtonClicks::OnEnable() {
  Ref<ButtonClicks> self(this);
  owner = self;
  set_button_press_hook([self](Button& button) {
    if (!self || button.own_click_sound || !self->audio) return;
    // A one-shot: two quick presses overlap instead of cutting each other off.
    self->audio->PlayOneShot(0);
  });
}

void ButtonClicks::release() {
  if (owner.id() != handle_id()) return;
  owner = nullptr;
  set_button_press_hook({});
}

}  // namespace salon
