#pragma once
// The states of a level, stored as a 32-bit signed integer. `Dry` and `AfterGame` are never
// entered.

#include <cstdint>

namespace salon {

enum class GameState : std::int32_t {
  Menu = 0,
  Cutting = 1,  // trimming
  Idle = 2,     // colouring
  Shower = 3,   // soaping
  Wash = 4,     // rinsing
  Dry = 5,
  AfterGame = 6,
  Fan = 7,  // drying
  Acc = 8,  // dressing
  Showroom = 9,
  Upgrade = 10,
  Gallery = 11,
};

}  // namespace salon
