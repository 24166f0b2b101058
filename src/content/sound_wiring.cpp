#include "content/sound_wiring.h"

#include "content/sounds/music.h"
#include "content/sounds/sound_bank.h"
#include "game/economy/money_controller.h"
#include "game/services/audio_manager.h"
#include "game/services/button_clicks.h"
#include "game/services/emitter_sound.h"
#include "game/services/music_player.h"
#include "game/services/sound_settings.h"

namespace salon::content {
namespace {

AudioManager& one_clip_player(GameObject& o, std::shared_ptr<AudioClip> clip, float volume,
                              float gap) {
  auto& source = o.add_component<AudioSource>();
  source.clip = clip;
  source.set_volume(volume);
  auto& player = o.add_component<AudioManager>();
  player.clips = {std::move(clip)};
  player.delayBetweenClip = gap;
  return player;
}

AudioSource& tune(GameObject& managers, const char* name, std::shared_ptr<AudioClip> clip) {
  auto& source = create_object(name, &managers).add_component<AudioSource>();
  source.clip = std::move(clip);
  source.loop = true;
  source.bus = AudioBus::Music;
  source.set_volume(0.0f);  // the player fades it in
  // The tune goes on under the pause panel, where the settings' music switch is within reach
  // and should be heard to work; only the game's own sounds wait for it to close.
  source.plays_while_paused = true;
  return source;
}

}  // namespace

void build_level_sounds(GameObject& managers, MoneyController& money) {
  managers.add_component<SoundSettings>();

  auto& music = managers.add_component<MusicPlayer>();
  music.menuMusic = tune(managers, "MenuMusic", menu_tune());
  music.stationMusic = tune(managers, "StationMusic", station_tune());

  // Presses closer than 40 ms are one tap to the ear.
  GameObject& click = create_object("ButtonClick", &managers);
  click.add_component<ButtonClicks>().audio = &one_clip_player(click, button_click(), 0.8f, 0.04f);

  // Coins land in a stream; one chime every 90 ms at most keeps even a big reward's hundreds
  // of coins a sparkle under the fanfare.
  GameObject& coins = create_object("CoinSound", &managers);
  money.coinAudio = &one_clip_player(coins, coin_chime(), 0.35f, 0.09f);
}

void add_jet_sound(GameObject& jet, std::shared_ptr<AudioClip> loop, float level) {
  auto& source = jet.add_component<AudioSource>();
  source.clip = std::move(loop);
  source.loop = true;
  jet.add_component<EmitterSound>().level = level;
}

}  // namespace salon::content
