#pragma once
// The game's font file, built into the binary at compile time (see embedded_font.cpp).

#include <span>

namespace salon::engine {

[[nodiscard]] std::span<const unsigned char> embedded_font_ttf();

}  // namespace salon::engine
