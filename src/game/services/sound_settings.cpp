#include "game/services/sound_settings.h"

#include "platform/audio.h"
#include "platform/settings.h"

namespace salon {

bool SoundSettings::sound_on() { return settings::get_int("SoundOn", 1) != 0; }
bool SoundSettings::music_on() { return settings::get_int("MusicOn", 1) != 0; }

void SoundSettings::apply() {
  audio::set_bus_gain(AudioBus::Effects, sound_on() ? kEffectsGain : 0.0f);
  audio::set_bus_gain(AudioBus::Music, music_on() ? 1.0f : 0.0f);
}

}  // namespace salon
