#pragma once
// The states' names as scripts and messages spell them.

#include <optional>
#include <string>
#include <string_view>

#include "game/flow/game_state.h"

namespace salon {

[[nodiscard]] std::string game_state_name(GameState state);
[[nodiscard]] std::optional<GameState> game_state_from_name(std::string_view name);

}  // namespace salon
