/*
 * Plays clips through one gate: accept drops a request while canPlay is false, and otherwise
 * starts the clip, shuts the gate and has the game's timer call open_gate after delayBetweenClip.
 * The overloads differ in how the index is chosen, in whether the clip becomes the source's own or
 * plays as a one-shot, and in the fade up, which only Play(int) asks for. Stopping leaves the gate
 * as it is.
 */
#include "game/services/audio_manager.h"

#include "game/services/game_manager.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace salon {
namespace {

tween::Tween fade_volume(AudioSource& source, float to, float duration) {
  // The tween holds the source weakly, because the object can go while a fade is still running.
  Ref<AudioSource> s(&source);
  return tween::value(
      source, [s] { return s ? s->volume() : 0.0f; },
      [s](float v) {
        if (s) s->set_volume(v);
      },
      to, duration);
}

}  // namespace

void AudioManager::Awake() {
  source = game_object().get_component<AudioSource>();
  canPlay = true;
}

bool AudioManager::can_accept(int index) const {
  // A closed gate, no clips or no source: the request leaves no trace. An index outside the
  // list is a scene fault; it plays nothing.
  return canPlay && !clips.empty() && source && index >= 0 &&
         index < static_cast<int>(clips.size());
}

void AudioManager::accept(int index, Mode mode, bool fade_in) {
  if (!can_accept(index)) return;
  if (fade_in) fade_volume(*source, 1.0f, 1.0f);
  GameManager::instance->Timer->Add(Callback::bind(*this, &AudioManager::open_gate),
                                    delayBetweenClip, "");
  if (mode == Mode::AsClip) {
    source->clip = clips[static_cast<std::size_t>(index)];
    source->play();
  } else {
    source->play_one_shot(clips[static_cast<std::size_t>(index)]);
  }
  canPlay = false;
}

void AudioManager::Play() {
  // Checked before the draw so that the range is never empty; index 0 stands for the list as a
  // whole.
  if (!can_accept(0)) return;
  accept(random::int_range(0, static_cast<int>(clips.size())), Mode::AsClip, false);
}

void AudioManager::Play(int index) { accept(index, Mode::AsClip, true); }

void AudioManager::Play(int min, int max) {
  if (!can_accept(0)) return;
  // accept checks the drawn index again, so one outside the list plays nothing.
  accept(random::int_range(min, max), Mode::AsClip, false);
}

void AudioManager::PlayOneShot() {
  if (!can_accept(0)) return;
  accept(random::int_range(0, static_cast<int>(clips.size())), Mode::OneShot, false);
}

void AudioManager::PlayOneShot(int index) { accept(index, Mode::OneShot, false); }

void AudioManager::PlayOneShot(int min, int max) {
  if (!can_accept(0)) return;
  accept(random::int_range(min, max), Mode::OneShot, false);
}

void AudioManager::Stop() {
  if (source && source->is_playing()) source->stop();
}

void AudioManager::Stop(float duration) {
  if (!source || !source->is_playing()) return;
  Ref<AudioSource> s = source;
  fade_volume(*source, 0.0f, duration).on_complete([s] {
    if (s) s->stop();
  });
}

}  // namespace salon
