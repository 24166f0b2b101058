#include "game/services/button_clicks.h"

#include "game/services/audio_manager.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace salon {

void ButtonClicks::OnEnable() {
  Ref<ButtonClicks> self(this);
  owner = self;
  set_button_press_hook([self](Button& button) {
    if (!self || button.own_click_sound || !self->audio) return;
    self->click();
  });
}

void ButtonClicks::click() {
  // The player's own gate waits on game time, which a pause panel holds: it would let one
  // click through and then none until the game ran again.
  AudioSource* source = audio->Source();
  if (!source || audio->clips.empty() || !audio->clips.front()) return;
  const double now = time::run_seconds();
  if (now < quiet_until_) return;
  quiet_until_ = now + static_cast<double>(audio->delayBetweenClip);
  source->plays_while_paused = true;
  // A one-shot: two quick presses overlap instead of cutting each other off.
  source->play_one_shot(audio->clips.front());
}

void ButtonClicks::release() {
  if (owner.id() != handle_id()) return;
  owner = nullptr;
  set_button_press_hook({});
}

}  // namespace salon
