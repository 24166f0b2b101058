#pragma once
// Headless runs say on the console which screen or station the level has reached, so a demo
// or a scripted run can be followed from its output.

#include <optional>

#include "game/flow/game_state.h"

namespace salon::app {

class StationLog {
 public:
  // Prints the level's state when it has changed since the last call.
  void after_frame();

 private:
  std::optional<GameState> last_;
  bool in_level_ = false;
};

}  // namespace salon::app
