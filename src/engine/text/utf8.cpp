/*
 * Decodes, validates and escapes UTF-8 on top of a single reader that takes one code point from
 * the front of a view. The three loops call it, act on the result and drop bytes from the front
 * until the view is empty. The reported length is at least 1 even for malformed input, so they
 * end.
 */
#include "engine/text/utf8.h"

namespace salon::engine {

CodePoint read_code_point(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return {kReplacementCharacter, 1, false};  // a continuation byte or an invalid lead
  }
  // After the loop j is the count of bytes consumed, lead included. E2 82 41 stops at 41 with j =
  // 2, short of 1 + extra, so it is malformed and decoding resumes at 41.
  std::size_t j = 1;
  for (; j < text.size() && j <= extra; ++j) {
    const auto next = static_cast<unsigned char>(text[j]);
    if ((next & 0xC0) != 0x80) break;
    cp = (cp << 6) | (next & 0x3F);
  }
  const bool valid =
      j == 1 + extra && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return {valid ? cp : kReplacementCharacter, j, valid};
}

std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is an upper bound and the pushes never
  // reallocate.
  out.reserve(text.size());
  while (!text.empty()) {
    const CodePoint cp = read_code_point(text);
    out.push_back(cp.value);
    text.remove_prefix(cp.length);
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const CodePoint cp = read_code_point(text);
    if (!cp.valid) return false;
    text.remove_prefix(cp.length);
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
  while (!text.empty()) {
    const CodePoint cp = read_code_point(text);
    const auto byte = static_cast<unsigned char>(text[0]);
    if (!cp.valid || byte < 0x20 || byte == 0x7F) {
      // One byte at a time: the rest of a broken sequence may start a good one.
      escape(byte);
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, cp.length));
      text.remove_prefix(cp.length);
    }
  }
  return out;
}

}  // namespace salon::engine
