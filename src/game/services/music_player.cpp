/*
 * Picks one of two tunes from the game state each frame and moves their volumes in opposite
 * directions, so they overlap during a change.
 */
#include "game/services/music_player.h"

#include <algorithm>

#include "game/flow/state_manager.h"
#include "platform/time.h"

namespace salon {

bool MusicPlayer::at_work() {
  const StateManager* states = StateManager::instance.get();
  // Without a state manager the menu tune is the one wanted.
  if (!states) return false;
  switch (states->eState) {
    case GameState::Menu:
    case GameState::Upgrade:
    case GameState::Gallery:
      return false;
    default:
      return true;
  }
}

void MusicPlayer::fade(AudioSource& tune, bool wanted) const {
  // Scaled by frame time so a full fade takes kCrossfadeSeconds at any frame rate: level 0.3 and a
  // 0.03 s frame give 0.3 * 0.03 / 1.5 = 0.006.
  const float step = level * time::delta() / kCrossfadeSeconds;
  if (wanted) {
    if (!tune.is_playing()) {
      tune.set_volume(0.0f);
      tune.play();
    }
    tune.set_volume(std::min(level, tune.volume() + step));
  } else if (tune.is_playing()) {
    const float v = std::max(0.0f, tune.volume() - step);
    tune.set_volume(v);
    if (v <= 0.0f) tune.stop();
  }
}

void MusicPlayer::Update() {
  const bool work = at_work();
  if (AudioSource* menu = menuMusic.get()) fade(*menu, !work);
  if (AudioSource* station = stationMusic.get()) fade(*station, work);
}

}  // namespace salon
