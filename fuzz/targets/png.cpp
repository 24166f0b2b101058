// Fuzzes the PNG decoder: any bytes decode to a texture whose pixels match its size, or fail
// leaving the texture as it was.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/png_codec.h"
#include "fuzz_targets.h"

namespace salon::fuzz {

namespace {

// The size a PNG's header claims (0 when there is no header to read).
std::uint64_t claimed_pixels(const std::uint8_t* data, std::size_t size) {
  if (size < 24) return 0;
  auto be32 = [&](std::size_t at) {
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
           std::uint32_t{data[at + 2]} << 8 | std::uint32_t{data[at + 3]};
  };
  return std::uint64_t{be32(16)} * be32(20);
}

}  // namespace

bool fuzz_png(const std::uint8_t* data, std::size_t size) {
  // Pictures larger than a photo can be are refused before decoding where the game reads
  // photos; decoding them here would spend the run allocating, not exploring.
  if (claimed_pixels(data, size) > 4096u * 4096u) return true;
  salon::Texture texture(2, 3);
  const bool ok = salon::engine::decode_png(std::span(data, size), texture);
  if (!ok && (texture.width() != 2 || texture.height() != 3)) return false;
  if (ok) {
    if (texture.width() <= 0 || texture.height() <= 0) return false;
    // Touch the corners: a short pixel buffer shows up under the sanitizer.
    (void)texture.pixel(0, 0);
    (void)texture.pixel(texture.width() - 1, texture.height() - 1);
    // A decoded picture encodes back and decodes to the same size.
    const auto again = salon::engine::encode_png(texture);
    salon::Texture copy(1, 1);
    if (!salon::engine::decode_png(again, copy) || copy.width() != texture.width() ||
        copy.height() != texture.height())
      return false;
  }
  return true;
}

}  // namespace salon::fuzz
