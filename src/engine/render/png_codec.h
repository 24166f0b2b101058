#pragma once
// PNG files of textures. Encoding takes the fast path (filter "up", fastest deflate level),
// because photos are written while the game runs; decoding accepts any PNG. Pixels pass
// through unchanged: no gamma or colour-profile conversion either way.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/rendering.h"

namespace salon::engine {

// 8-bit RGBA, top row first (textures keep the bottom row first). Empty for an empty texture.
[[nodiscard]] std::vector<std::uint8_t> encode_png(const Texture& texture);

// Any PNG to RGBA8: the texture takes its size and pixels, bottom row first. On failure
// (not a PNG, damaged, over Texture::kMaxSize) returns false and leaves the texture untouched.
[[nodiscard]] bool decode_png(std::span<const std::uint8_t> file, Texture& texture);

}  // namespace salon::engine
