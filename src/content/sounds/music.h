#pragma once
// The two background tunes, synthesized on first use like the effects: short loops that wrap
// without a seam (a note ringing over the end carries on at the start). 48 kHz mono.

#include <memory>

#include "platform/audio.h"

namespace salon::content {

// Starts synthesizing both tunes on helper threads (where there are any), so the level build
// that first asks for them finds them made instead of spending a frame's worth on each.
void prepare_tunes();
// The salon at rest (menu, shop, album): unhurried, in C major.
[[nodiscard]] std::shared_ptr<AudioClip> menu_tune();
// At work on the dog (the stations and the showroom): brighter and quicker, in G major.
[[nodiscard]] std::shared_ptr<AudioClip> station_tune();

}  // namespace salon::content
