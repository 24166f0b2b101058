/*
 * Checks text for strict UTF-8 and rewrites it for display, working on raw bytes in one forward
 * pass. The display side walks the text itself, cuts out one candidate sequence at a time and
 * hands it to the validator, so both agree on what is malformed. No state is kept between calls.
 */
#include "engine/settings/utf8.h"

#include <cstdint>

namespace salon::engine {

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned lead = *p++;
    if (lead < 0x80) continue;
    int extra = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;  // smallest code point allowed for this length
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (end - p < extra) return false;
    for (int i = 0; i < extra; ++i) {
      const unsigned next = *p++;
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Strictness is settled on the assembled value: C0 80 decodes to 0, below the 0x80 a two-byte
    // form must reach, so this overlong zero is refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&](unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        escape(byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    // The longest valid sequence starting here, if any.
    std::size_t length = (byte & 0xE0) == 0xC0   ? 2
                         : (byte & 0xF0) == 0xE0 ? 3
                         : (byte & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length != 0 && i + length <= text.size() && is_valid_utf8(text.substr(i, length))) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // Only the lead is escaped, so the next pass looks afresh at the byte after it: C3 41 comes
      // out as \xC3 followed by A.
      escape(byte);
      ++i;
    }
  }
  return out;
}

}  // namespace salon::engine
