/*
 * Translates states to names and back by searching one table, so the two directions cannot
 * disagree.
 */
#include "game/flow/game_state_names.h"

#include <array>
#include <utility>

namespace salon {
namespace {

// A state added to the enum needs a row here, and the array size raised, or its name comes out as
// digits.
constexpr std::array<std::pair<std::string_view, GameState>, 12> kNames{{
    {"Menu", GameState::Menu},
    {"Cutting", GameState::Cutting},
    {"Idle", GameState::Idle},
    {"Shower", GameState::Shower},
    {"Wash", GameState::Wash},
    {"Dry", GameState::Dry},
    {"AfterGame", GameState::AfterGame},
    {"Fan", GameState::Fan},
    {"Acc", GameState::Acc},
    {"Showroom", GameState::Showroom},
    {"Upgrade", GameState::Upgrade},
    {"Gallery", GameState::Gallery},
}};

}  // namespace

std::string game_state_name(GameState state) {
  for (const auto& [name, value] : kNames)
    if (value == state) return std::string(name);
  // A value without a row, say 12, becomes "12", which game_state_from_name does not accept.
  return std::to_string(static_cast<int>(state));
}

std::optional<GameState> game_state_from_name(std::string_view name) {
  for (const auto& [n, value] : kNames)
    if (n == name) return value;
  return std::nullopt;
}

}  // namespace salon
