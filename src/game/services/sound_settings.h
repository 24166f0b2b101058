#pragma once
// The player's sound switches, "SoundOn" (effects) and "MusicOn" (music), stored as 1 or 0 and
// 1 when never set. Read every frame from the settings in memory, so a switch flipped on any
// screen is heard at once, and put on the mixer's buses.

#include "platform/scene.h"

namespace salon {

class SoundSettings : public ComponentOf<SoundSettings> {
 public:
  // The effects bus sits a little under full scale: a tool's loop, a burst and a chime can
  // sound together without clipping.
  static constexpr float kEffectsGain = 0.8f;

  void Awake() override { apply(); }
  void Update() override { apply(); }

  // Each key's stored value; anything other than 0 counts as on.
  [[nodiscard]] static bool sound_on();
  [[nodiscard]] static bool music_on();

 private:
  static void apply();
};

}  // namespace salon
