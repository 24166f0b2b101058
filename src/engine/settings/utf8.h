#pragma once
// UTF-8 validity, as strict as the JSON writer: no overlong forms, no surrogates, nothing
// past U+10FFFF.

#include <string>
#include <string_view>

namespace salon::engine {

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The text with every byte that is not part of valid UTF-8, and every control character, as
// \xNN, so a console message never carries raw bytes from a file.
[[nodiscard]] std::string printable(std::string_view text);

}  // namespace salon::engine
