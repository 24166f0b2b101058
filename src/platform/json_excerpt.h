#pragma once
// A short printable form of a JSON value for console messages about bad files: at most
// `limit` characters, ending in "..." when cut. It walks no deeper than the excerpt can show,
// so a value nested a million levels deep costs no more than a flat one (a full dump recurses
// once per level and overflows the stack) and a 10 MB string is never copied whole.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace salon::log {

[[nodiscard]] std::string json_excerpt(const nlohmann::json& value, std::size_t limit);

}  // namespace salon::log
