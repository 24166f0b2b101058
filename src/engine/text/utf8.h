#pragma once
// UTF-8 read one way everywhere, as strictly as the JSON writer: overlong forms, surrogates,
// values past U+10FFFF, stray continuation bytes and cut-off ends are all malformed. The
// settings refuse keys with any of them; the font draws U+FFFD for each.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace salon::engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point at the front of non-empty `text` and the bytes it takes. A malformed
// sequence is U+FFFD and ends at the byte that broke it, so reading resumes there.
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;
  bool valid = true;
};
[[nodiscard]] CodePoint read_code_point(std::string_view text);

[[nodiscard]] std::vector<char32_t> decode_utf8(std::string_view text);
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The text with every byte that is not part of valid UTF-8, and every control character, as
// \xNN, so a console message never carries raw bytes from a file.
[[nodiscard]] std::string printable(std::string_view text);

}  // namespace salon::engine
