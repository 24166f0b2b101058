/*
 * Moves the source's volume toward level while the emitter plays and toward zero otherwise,
 * stopping the source only once it is silent.
 */
#include "game/services/emitter_sound.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/time.h"

namespace salon {

void EmitterSound::Awake() {
  emitter = game_object().get_component<ParticleEmitter>();
  source = game_object().get_component<AudioSource>();
  SALON_ASSERT(emitter && source,
               "an emitter sound needs a particle emitter and an audio source on its object");
  source->loop = true;
  source->set_volume(0.0f);
}

void EmitterSound::Update() {
  const bool running = emitter && emitter->is_playing();
  // A full fade takes kFadeSeconds whatever the level: at 0.5 and 60 frames a second a step is
  // about 0.104, so the fifth frame reaches it.
  const float step = level * time::delta() / kFadeSeconds;
  const float now = source->volume();
  const float next = running ? std::min(level, now + step) : std::max(0.0f, now - step);
  source->set_volume(next);
  if (running && !source->is_playing()) {
    source->play();
  } else if (!running && next <= 0.0f && source->is_playing()) {
    source->stop();
  }
}

void EmitterSound::OnDisable() {
  // The source stops with the object; the next start fades in again.
  if (source) source->set_volume(0.0f);
}

}  // namespace salon
