#pragma once
// UTF-8 validity, as strict as the JSON writer: no overlong forms, no surrogates, nothing
// past U+10FFFF.

#include <string_view>

namespace salon::engine {

[[nodiscard]] bool is_valid_utf8(std::string_view text);

}  // namespace salon::engine
