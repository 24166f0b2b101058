#pragma once
// Reads a decimal number the way the game's text formats write them ("1.5", "-2", "3e2",
// ".25"): the whole text must be the number, with no spaces, sign '+' or hex form.
// Not every standard library the game builds with reads floating point with from_chars.

#include <optional>
#include <string_view>

namespace salon::engine {

// Empty for anything else, and for values out of a double's range. Infinity and NaN spelled
// out ("inf", "nan") are read as such; callers that need a finite value check for it.
[[nodiscard]] std::optional<double> parse_decimal(std::string_view text);

}  // namespace salon::engine
