#include "engine/render/png_codec.h"

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/log.h"

namespace salon::engine {
namespace {

struct CompressorRelease {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct SpngRelease {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 24),
                                 static_cast<std::uint8_t>(v >> 16),
                                 static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out.insert(out.end(), bytes, bytes + 4);
}

// Length, type, data, then the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
               std::size_t size) {
  put_u32(out, static_cast<std::uint32_t>(size));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  const std::uint32_t crc = libdeflate_crc32(0, out.data() + type_at, size + 4);
  put_u32(out, crc);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Texture& texture) {
  if (texture.empty()) return {};
  const auto width = static_cast<std::size_t>(texture.width());
  const auto height = static_cast<std::size_t>(texture.height());
  const std::size_t row_bytes = width * 4;
  const std::uint8_t* pixels = texture.pixels().data();

  // Each file row is filter byte 2 ("up": the difference to the row above) then the row.
  // File rows run top first, so file row r is texture row height - 1 - r.
  std::vector<std::uint8_t> filtered((row_bytes + 1) * height);
  for (std::size_t r = 0; r < height; ++r) {
    const std::uint8_t* row = pixels + (height - 1 - r) * row_bytes;
    std::uint8_t* out = filtered.data() + r * (row_bytes + 1);
    out[0] = 2;
    if (r == 0) {
      std::memcpy(out + 1, row, row_bytes);  // nothing above: "up" is the row itself
    } else {
      const std::uint8_t* above = row + row_bytes;
      for (std::size_t i = 0; i < row_bytes; ++i)
        out[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
    }
  }

  // Compressor set-up costs more than a small image; keep one per thread.
  thread_local std::unique_ptr<libdeflate_compressor, CompressorRelease> compressor(
      libdeflate_alloc_compressor(1));
  std::vector<std::uint8_t> zlib(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
  const std::size_t zlib_size = libdeflate_zlib_compress(compressor.get(), filtered.data(),
                                                         filtered.size(), zlib.data(), zlib.size());
  if (zlib_size == 0) {
    log::error("png: compression failed");
    return {};
  }

  std::vector<std::uint8_t> png;
  png.reserve(zlib_size + 64);
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png.insert(png.end(), kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // 8 bits per channel, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  put_chunk(png, "IHDR", header.data(), header.size());
  put_chunk(png, "IDAT", zlib.data(), zlib_size);
  put_chunk(png, "IEND", nullptr, 0);
  return png;
}

bool decode_png(std::span<const std::uint8_t> file, Texture& texture) {
  std::unique_ptr<spng_ctx, SpngRelease> ctx(spng_ctx_new(0));
  if (!ctx) return false;
  auto fail = [](const char* what, int code) {
    log::warn(std::string("png: cannot decode (") + what + ": " + spng_strerror(code) + ")");
    return false;
  };
  // Refuse sizes a texture cannot hold before anything is allocated.
  spng_set_image_limits(ctx.get(), Texture::kMaxSize, Texture::kMaxSize);
  spng_set_chunk_limits(ctx.get(), 1u << 26, 1u << 26);
  if (int e = spng_set_png_buffer(ctx.get(), file.data(), file.size())) return fail("buffer", e);
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) return fail("header", e);
  std::size_t size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return fail("size", e);
  const std::size_t row_bytes = static_cast<std::size_t>(ihdr.width) * 4;
  if (size != row_bytes * ihdr.height) return fail("size", SPNG_EOVERFLOW);

  std::vector<std::uint8_t> rows(size);
  // Transparency chunks become alpha; gamma is left alone (no colour conversion).
  if (int e = spng_decode_image(ctx.get(), rows.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
    return fail("image", e);

  // Top first to bottom first, in place: one image-sized buffer, not two.
  for (std::size_t top = 0, bottom = ihdr.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(top * row_bytes),
                     rows.begin() + static_cast<std::ptrdiff_t>((top + 1) * row_bytes),
                     rows.begin() + static_cast<std::ptrdiff_t>(bottom * row_bytes));
  texture.assign(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), std::move(rows));
  return true;
}

}  // namespace salon::engine
