#pragma once
// The background music: one looping tune while the player is in the salon's screens (menu,
// shop, album) and another while a dog is groomed (the stations and the showroom), crossfading
// when the level's state moves between the two. Both play on the music bus, well under the
// effects.

#include "platform/audio.h"
#include "platform/scene.h"

namespace salon {

class MusicPlayer : public ComponentOf<MusicPlayer> {
 public:
  static constexpr float kCrossfadeSeconds = 1.5f;

  Ref<AudioSource> menuMusic;     // looping, on the music bus
  Ref<AudioSource> stationMusic;  // looping, on the music bus
  float level = 0.3f;             // a tune's volume once faded in

  void Update() override;

  // Whether the state machine is at work on a dog, where the station tune plays.
  [[nodiscard]] static bool at_work();

 private:
  // Moves one tune's volume toward its goal by this frame's share of the crossfade; a tune
  // starts from its beginning as it fades in and stops once silent.
  void fade(AudioSource& tune, bool wanted) const;
};

}  // namespace salon
