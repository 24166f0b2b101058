#pragma once
// The tap every screen button makes when pressed: one sound player for all of them, reached
// from the UI's press hook, so a button added to any screen later clicks without wiring.
// Buttons whose handler plays a sound of its own are marked and left to it. The clicks go on
// under a pause panel, whose buttons are pressed while game time stands, so their spacing
// counts run time rather than game time.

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
  void click();
  static inline Ref<ButtonClicks> owner;
  double quiet_until_ = 0.0;  // run time before which a press is the same tap
};

}  // namespace salon
