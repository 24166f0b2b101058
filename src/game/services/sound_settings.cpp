/*
 * Turns the two stored switches into gains for the effects and music buses. Switching off sets a
 * gain of 0; nothing here stops a sound.
 */
#include "game/services/sound_settings.h"

#include "game/services/player_settings.h"
#include "platform/audio.h"

namespace salon {

bool SoundSettings::sound_on() { return player_settings::is_on(player_settings::kSoundOn); }
bool SoundSettings::music_on() { return player_settings::is_on(player_settings::kMusicOn); }

void SoundSettings::apply() {
  audio::set_bus_gain(AudioBus::Effects, sound_on() ? kEffectsGain : 0.0f);
  audio::set_bus_gain(AudioBus::Music, music_on() ? 1.0f : 0.0f);
}

}  // namespace salon
