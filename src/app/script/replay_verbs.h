#pragma once
// The verbs of a recorded session: the start it was made with (seed, screen, level), the
// length of each frame and the raw pointer events between them.

#include <cstdint>
#include <optional>

#include "app/script/script.h"

namespace salon::app {

// What a recording's first lines fix before the engine is made.
struct SessionStart {
  std::optional<std::uint32_t> seed;
  std::optional<int> width, height;
  std::optional<int> level;
  bool frames_seen = false;  // a step was parsed: later screen lines resize
};

// The parsers fill `start` as they read; it must outlive the parse.
void add_replay_verbs(VerbTable& verbs, SessionStart& start);

}  // namespace salon::app
