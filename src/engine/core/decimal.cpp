#include "engine/core/decimal.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace salon::engine {

std::optional<double> parse_decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // strtod would skip leading spaces, take a '+' and read hex; none of them is a number here.
  std::size_t digits = text[0] == '-' ? 1 : 0;
  if (digits >= text.size()) return std::nullopt;
  const char first = text[digits];
  if (!std::isdigit(static_cast<unsigned char>(first)) && first != '.' && first != 'i' &&
      first != 'I' && first != 'n' && first != 'N')
    return std::nullopt;
  if (text.substr(digits).size() > 1 && first == '0' && (text[digits + 1] | 0x20) == 'x')
    return std::nullopt;
  // The game never changes the C locale, so the decimal point is '.'.
  const std::string copy(text);  // strtod needs the terminating NUL
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace salon::engine
