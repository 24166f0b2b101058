#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/services.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace salon {
namespace {

engine::AudioMixer& mixer() {
  engine::AudioMixer* m = engine::services().audio;
  SALON_ASSERT(m,
               "no audio mixer is installed; add an engine::AudioMixer system and set "
               "engine::services().audio to it");
  return *m;
}

}  // namespace

AudioSource::~AudioSource() {
  // Normally the destroyed hook has stopped it already; this covers a source that never
  // woke. The mixer may already be gone at shutdown.
  if (engine::AudioMixer* m = engine::services().audio) m->stop(handle_id());
}

void AudioSource::set_volume(float v) {
  volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);  // a broken fade goes quiet
}

void AudioSource::play() {
  if (!is_active_and_enabled()) return;
  if (!clip) {
    if (!warned_no_clip_) {
      log::warn("audio source on '" + game_object().name() + "' was told to play with no clip");
      warned_no_clip_ = true;
    }
    return;
  }
  mixer().play(*this, clip);
}

void AudioSource::play_one_shot(std::shared_ptr<AudioClip> c) {
  if (!is_active_and_enabled() || !c) return;
  mixer().play_one_shot(*this, std::move(c));
}

void AudioSource::stop() {
  // Stopping needs no mixer: with none, nothing is playing (also true during shutdown).
  if (engine::AudioMixer* m = engine::services().audio) m->stop(handle_id());
}

bool AudioSource::is_playing() const {
  const engine::AudioMixer* m = engine::services().audio;
  return m && m->is_playing(handle_id());
}

bool AudioSource::invoke(std::string_view operation, const OperationArg& /*arg*/) {
  if (operation == "Play") {
    play();
    return true;
  }
  if (operation == "Stop") {
    stop();
    return true;
  }
  return false;
}

namespace audio {

void set_bus_gain(AudioBus bus, float gain) {
  if (engine::AudioMixer* m = engine::services().audio) m->set_bus_gain(bus, gain);
}

float bus_gain(AudioBus bus) {
  const engine::AudioMixer* m = engine::services().audio;
  return m ? m->bus_gain(bus) : 1.0f;
}

}  // namespace audio

}  // namespace salon
