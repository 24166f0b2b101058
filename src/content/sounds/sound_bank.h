#pragma once
// The game's sound effects, synthesized on first use and kept for the rest of the run: every
// call returns the same clip. All are 48 kHz mono, peak at most 0.9, and start and end at
// silence, except the loops (the shaver's buzz and the running tools' streams), which wrap
// seamlessly instead.

#include <memory>
#include <vector>

#include "platform/audio.h"

namespace salon::content {

// A soft electric hum at 120 Hz with a little noise; meant to loop while the shaver cuts.
[[nodiscard]] std::shared_ptr<AudioClip> shaver_buzz();
// Filtered noise bursts for the nozzles, several of each to pick from at random.
[[nodiscard]] const std::vector<std::shared_ptr<AudioClip>>& water_bursts();
[[nodiscard]] const std::vector<std::shared_ptr<AudioClip>>& foam_bursts();
// Loops for the tools that run while held: water, foam, the dryer's air and the paint can.
[[nodiscard]] std::shared_ptr<AudioClip> water_stream();
[[nodiscard]] std::shared_ptr<AudioClip> foam_stream();
[[nodiscard]] std::shared_ptr<AudioClip> fan_whoosh();
[[nodiscard]] std::shared_ptr<AudioClip> spray_stream();
// The tap every screen button makes.
[[nodiscard]] std::shared_ptr<AudioClip> button_click();
// One coin of the money burst landing.
[[nodiscard]] std::shared_ptr<AudioClip> coin_chime();
// The paint can's hiss as spraying starts.
[[nodiscard]] std::shared_ptr<AudioClip> spray_hiss();
// Colour and brush-size choices.
[[nodiscard]] std::shared_ptr<AudioClip> soft_click();
// The spray / eraser switch.
[[nodiscard]] std::shared_ptr<AudioClip> switch_click();
// The bubble spreader.
[[nodiscard]] std::shared_ptr<AudioClip> foam_squish();
// An accessory put on: a pop with a sparkle.
[[nodiscard]] std::shared_ptr<AudioClip> accessory_pop();
// A purchase in the shop.
[[nodiscard]] std::shared_ptr<AudioClip> cash_register_chime();
// The dog, pleased at the end of dressing.
[[nodiscard]] std::shared_ptr<AudioClip> happy_bark();
// The showroom.
[[nodiscard]] std::shared_ptr<AudioClip> fanfare();

// Every clip above; calling it once at loading time keeps synthesis out of the levels.
[[nodiscard]] std::vector<std::shared_ptr<AudioClip>> all_sounds();

}  // namespace salon::content
