#pragma once
// Stored settings: 32-bit integers under exact keys of any characters (UTF-8 text). A value
// set in a frame is on disk by the end of that frame; there is no save call.

#include <string_view>

namespace salon::settings {

[[nodiscard]] int get_int(std::string_view key, int fallback);
void set_int(std::string_view key, int value);
[[nodiscard]] bool has_key(std::string_view key);

}  // namespace salon::settings
