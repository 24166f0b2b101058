#pragma once
// UTF-8 to code points. Malformed sequences (stray continuation bytes, overlong forms,
// surrogates, values past U+10FFFF, cut-off ends) each become U+FFFD.

#include <string_view>
#include <vector>

namespace salon::engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

[[nodiscard]] std::vector<char32_t> decode_utf8(std::string_view text);

}  // namespace salon::engine
