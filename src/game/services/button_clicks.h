#pragma once
// The tap every screen button makes when pressed: one sound player for all of them, reached
// from the UI's press hook, so a button added to any screen later clicks without wiring.
// Buttons whose handler plays a sound of its own are marked and left to it.

#include "platform/scene.h"

namespace salon {

class AudioManager;

class ButtonClicks : public ComponentOf<ButtonClicks> {
 public:
  Ref<AudioManager> audio;  // clip 0: the click

  void OnEnable() override;
  void OnDisable() override { release(); }
  void OnDestroy() override { release(); }

 private:
  // Removes the hook only while it is this player's: the next scene's may have taken it.
  void release();
  static inline Ref<ButtonClicks> owner;
};

}  // namespace salon
