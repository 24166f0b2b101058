#include "engine/render/png_codec.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/render/deflate_join.h"
#include "platform/helper_threads.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void put_u32(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.resize(out.size() + 4);
  put_u32(out.data() + out.size() - 4, v);
}
std::uint32_t get_u32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) |
         std::uint32_t{at[3]};
}

// Length, type, data, then the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
               std::size_t size) {
  put_u32(out, static_cast<std::uint32_t>(size));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  put_u32(out, libdeflate_crc32(0, out.data() + type_at, size + 4));
}

// ---- Encoding ---------------------------------------------------------------------------

// Rows per strip: big enough that the lost history at a strip's start costs little, small
// enough that every thread gets work on a photo.
constexpr std::size_t kMinStripRows = 64;

// The strips' compression: as small as the usual default of PNG writers (level 6 of the
// common zlib, a filter chosen per row) on our photos and screens, in a fraction of the time.
constexpr int kDeflateLevel = 5;

struct CompressorRelease {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One strip's filtered rows and its deflate blocks. Kept per thread and reused, so an encode
// allocates only its result.
struct StripBuffers {
  std::vector<std::uint8_t> filtered;
  std::vector<std::uint8_t> deflated;
  std::vector<std::uint8_t> level_buf;
  std::unique_ptr<libdeflate_compressor, CompressorRelease> compressor;
  std::size_t deflated_size = 0;
  bool ok = false;
};

// The filtered strip on the fastest compressor, which ends a strip byte aligned by itself:
// bigger files, kept for a strip the main path could not join.
void deflate_fast(bool final_strip, StripBuffers& b) {
  // Stored blocks bound the worst case: 5 bytes per 64 KiB plus the flush's empty block.
  b.deflated.resize(b.filtered.size() + b.filtered.size() / 8192 + 1024);
  b.level_buf.resize(ISAL_DEF_LVL1_DEFAULT);
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.level = 1;
  stream.level_buf = b.level_buf.data();
  stream.level_buf_size = static_cast<std::uint32_t>(b.level_buf.size());
  stream.gzip_flag = IGZIP_DEFLATE;
  stream.next_in = b.filtered.data();
  stream.avail_in = static_cast<std::uint32_t>(b.filtered.size());
  stream.next_out = b.deflated.data();
  stream.avail_out = static_cast<std::uint32_t>(b.deflated.size());
  stream.end_of_stream = final_strip ? 1 : 0;
  stream.flush = final_strip ? NO_FLUSH : FULL_FLUSH;
  b.ok = isal_deflate_stateless(&stream) == COMP_OK && stream.avail_in == 0;
  b.deflated_size = b.deflated.size() - stream.avail_out;
}

// The filtered strip as one deflate stream of its own; all but the last strip's are then
// made joinable (no final mark, byte aligned) so the strips read as one stream.
void deflate_strip(bool final_strip, StripBuffers& b) {
  if (!b.compressor) b.compressor.reset(libdeflate_alloc_compressor(kDeflateLevel));
  if (b.compressor) {
    // Room for the joint's empty stored block too.
    b.deflated.resize(libdeflate_deflate_compress_bound(b.compressor.get(), b.filtered.size()) +
                      16);
    b.deflated_size =
        libdeflate_deflate_compress(b.compressor.get(), b.filtered.data(), b.filtered.size(),
                                    b.deflated.data(), b.deflated.size());
    b.ok = b.deflated_size > 0 && (final_strip || make_joinable(b.deflated, b.deflated_size));
    if (b.ok) return;
  }
  deflate_fast(final_strip, b);
}

// Filters file rows [first, last) ("up": each byte minus the one above it; file row 0 is
// the texture's top row; on our images it packs as well as a filter chosen per row), then
// compresses them.
void encode_strip(const std::uint8_t* pixels, std::size_t width, std::size_t height,
                  std::size_t first, std::size_t last, bool final_strip, StripBuffers& b) {
  const std::size_t row_bytes = width * 4;
  b.filtered.resize((row_bytes + 1) * (last - first));
  for (std::size_t r = first; r < last; ++r) {
    const std::uint8_t* row = pixels + (height - 1 - r) * row_bytes;
    std::uint8_t* out = b.filtered.data() + (r - first) * (row_bytes + 1);
    out[0] = 2;
    if (r == 0) {
      std::memcpy(out + 1, row, row_bytes);  // nothing above: "up" is the row itself
    } else {
      const std::uint8_t* above = row + row_bytes;
      for (std::size_t i = 0; i < row_bytes; ++i)
        out[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
    }
  }
  deflate_strip(final_strip, b);
}

unsigned encode_threads() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min(cores, 8u);
}

// ---- Decoding ---------------------------------------------------------------------------

struct SpngRelease {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct DecompressorRelease {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter in place; `above` is the previous unfiltered row or null.
bool unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
              std::size_t bpp) {
  switch (type) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = bpp; i < bytes; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (above)
        for (std::size_t i = 0; i < bytes; ++i)
          row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int up = above ? above[i] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int up = above ? above[i] : 0;
        const int corner = above && i >= bpp ? above[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, corner));
      }
      return true;
    default:
      return false;
  }
}

enum class Fast { Done, Failed, NotMine };

// 8-bit RGB or RGBA without interlacing or transparency chunks: what the game writes.
Fast decode_fast(std::span<const std::uint8_t> file, PngImage& out, const PngDecodeOptions& options,
                 std::string& why) {
  if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0) return Fast::NotMine;
  const std::uint8_t* ihdr = file.data() + 8;
  if (get_u32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return Fast::NotMine;
  const std::uint32_t width = get_u32(ihdr + 8), height = get_u32(ihdr + 12);
  const int depth = ihdr[16], colour = ihdr[17], interlace = ihdr[20];
  if (depth != 8 || (colour != 6 && colour != 2) || interlace != 0 || ihdr[18] != 0 ||
      ihdr[19] != 0)
    return Fast::NotMine;
  if (libdeflate_crc32(0, ihdr + 4, 17) != get_u32(ihdr + 21)) {
    why = "damaged header";
    return Fast::Failed;
  }
  if (width == 0 || height == 0) {
    why = "empty image";
    return Fast::Failed;
  }
  const auto limit = static_cast<std::uint32_t>(options.max_side);
  if (width > limit || height > limit) {
    why = std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
          std::to_string(limit) + "x" + std::to_string(limit);
    return Fast::Failed;
  }

  // Gather the image data; any chunk we would have to act on goes to the full decoder.
  thread_local std::vector<std::uint8_t> zlib;
  zlib.clear();
  std::size_t at = 8 + 25;
  bool ended = false;
  while (!ended) {
    if (at + 12 > file.size()) {
      why = "the file ends early";
      return Fast::Failed;
    }
    const std::uint32_t length = get_u32(file.data() + at);
    const std::uint8_t* type = file.data() + at + 4;
    if (length > file.size() - at - 12) {
      why = "the file ends early";
      return Fast::Failed;
    }
    if (libdeflate_crc32(0, type, length + 4) != get_u32(type + 4 + length)) {
      why = "damaged data (checksum)";
      return Fast::Failed;
    }
    if (std::memcmp(type, "IDAT", 4) == 0) {
      zlib.insert(zlib.end(), type + 4, type + 4 + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0) {
      return Fast::NotMine;
    }
    at += 12 + length;
  }

  const std::size_t channels = colour == 6 ? 4 : 3;
  const std::size_t stride = width * channels;
  thread_local std::vector<std::uint8_t> raw;
  raw.resize((stride + 1) * height);
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorRelease> inflater(
      libdeflate_alloc_decompressor());
  std::size_t got = 0;
  if (libdeflate_zlib_decompress(inflater.get(), zlib.data(), zlib.size(), raw.data(), raw.size(),
                                 &got) != LIBDEFLATE_SUCCESS ||
      got != raw.size()) {
    why = "damaged image data";
    return Fast::Failed;
  }

  // Unfilter in place, then copy each file row (top first) to its place from the bottom. RGBA
  // rows unfilter straight into their place, against the row put there before: one pass
  // over the image, not two, for the "up" rows we write.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  const std::uint8_t* above = nullptr;
  for (std::size_t r = 0; r < height; ++r) {
    std::uint8_t* row = raw.data() + r * (stride + 1);
    if (channels == 4) {
      std::uint8_t* dst = rgba.data() + (height - 1 - r) * stride;
      if (row[0] == 2 && above) {
        for (std::size_t i = 0; i < stride; ++i)
          dst[i] = static_cast<std::uint8_t>(row[1 + i] + above[i]);
      } else {
        std::memcpy(dst, row + 1, stride);
        if (!unfilter(row[0], dst, above, stride, channels)) {
          why = "damaged image data (filter)";
          return Fast::Failed;
        }
      }
      above = dst;
      continue;
    }
    if (!unfilter(row[0], row + 1, above, stride, channels)) {
      why = "damaged image data (filter)";
      return Fast::Failed;
    }
    above = row + 1;
    std::uint8_t* dst = rgba.data() + (height - 1 - r) * width * 4;
    for (std::size_t x = 0; x < width; ++x) {
      std::memcpy(dst + x * 4, row + 1 + x * 3, 3);
      dst[x * 4 + 3] = 255;
    }
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba = std::move(rgba);
  return Fast::Done;
}

bool decode_any(std::span<const std::uint8_t> file, PngImage& out, const PngDecodeOptions& options,
                std::string& why) {
  std::unique_ptr<spng_ctx, SpngRelease> ctx(spng_ctx_new(0));
  if (!ctx) {
    why = "out of memory";
    return false;
  }
  auto fail = [&](const char* what, int code) {
    why = std::string(what) + ": " + spng_strerror(code);
    return false;
  };
  // Refuse sizes we will not hold before anything is allocated.
  const auto limit = static_cast<std::uint32_t>(options.max_side);
  spng_set_image_limits(ctx.get(), limit, limit);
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
  // Top first to bottom first, in place.
  for (std::size_t top = 0, bottom = ihdr.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(top * row_bytes),
                     rows.begin() + static_cast<std::ptrdiff_t>((top + 1) * row_bytes),
                     rows.begin() + static_cast<std::ptrdiff_t>(bottom * row_bytes));
  out.width = static_cast<int>(ihdr.width);
  out.height = static_cast<int>(ihdr.height);
  out.rgba = std::move(rows);
  return true;
}

}  // namespace

namespace {

// The file around the joined strips: signature, header, one IDAT (zlib header for deflate, a
// 32 KiB window and the default level, the strips, the checksum), end.
std::vector<std::uint8_t> wrap_png(std::size_t width, std::size_t height,
                                   std::span<const std::span<const std::uint8_t>> deflated_parts,
                                   std::uint32_t adler) {
  std::size_t deflated = 0;
  for (const auto part : deflated_parts) deflated += part.size();
  std::vector<std::uint8_t> png;
  png.reserve(8 + 25 + 12 + 2 + deflated + 4 + 12);
  png.insert(png.end(), kSignature, kSignature + 8);
  std::uint8_t header[13];
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header + 4, static_cast<std::uint32_t>(height));
  // 8 bits per channel, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
  const std::uint8_t rest[5] = {8, 6, 0, 0, 0};
  std::memcpy(header + 8, rest, 5);
  put_chunk(png, "IHDR", header, sizeof header);

  const std::size_t idat_size = 2 + deflated + 4;
  put_u32(png, static_cast<std::uint32_t>(idat_size));
  const std::size_t type_at = png.size();
  png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x9c});
  for (const auto part : deflated_parts) png.insert(png.end(), part.begin(), part.end());
  put_u32(png, adler);
  put_u32(png, libdeflate_crc32(0, png.data() + type_at, 4 + idat_size));
  put_chunk(png, "IEND", nullptr, 0);
  return png;
}

bool valid_image(std::span<const std::uint8_t> rgba, int width_px, int height_px) {
  return width_px > 0 && height_px > 0 &&
         rgba.size() ==
             static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px) * 4;
}

}  // namespace

std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, int width_px,
                                     int height_px) {
  if (height_px <= 0) return {};
  return encode_png(rgba, width_px, height_px,
                    std::clamp<std::size_t>(static_cast<std::size_t>(height_px) / kMinStripRows, 1,
                                            encode_threads()));
}

std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, int width_px,
                                     int height_px, std::size_t strip_count) {
  if (!valid_image(rgba, width_px, height_px)) return {};
  const auto width = static_cast<std::size_t>(width_px);
  const auto height = static_cast<std::size_t>(height_px);
  const std::size_t strips = std::clamp<std::size_t>(strip_count, 1, height);
  // The threads' buffers live on: the next photo reuses them.
  static std::vector<StripBuffers> pool;
  static std::mutex pool_mutex;
  std::lock_guard lock(pool_mutex);
  if (pool.size() < strips) pool.resize(strips);
  const auto run = [&](std::size_t s) {
    const std::size_t first = height * s / strips, last = height * (s + 1) / strips;
    encode_strip(rgba.data(), width, height, first, last, s + 1 == strips, pool[s]);
  };
  // Without helper threads the same strips are encoded in turn: the file is byte for byte
  // the one the threads would make.
  std::vector<std::thread> helpers;
  const bool threaded = helper_threads_allowed();
  for (std::size_t s = 1; s < strips; ++s) {
    if (threaded)
      helpers.emplace_back(run, s);
    else
      run(s);
  }
  run(0);
  for (std::thread& t : helpers) t.join();

  std::uint32_t adler = 1;
  std::vector<std::span<const std::uint8_t>> parts;
  parts.reserve(strips);
  for (std::size_t s = 0; s < strips; ++s) {
    if (!pool[s].ok) return {};
    parts.emplace_back(pool[s].deflated.data(), pool[s].deflated_size);
    adler = libdeflate_adler32(adler, pool[s].filtered.data(), pool[s].filtered.size());
  }
  return wrap_png(width, height, parts, adler);
}

struct PngStepEncoder::Buffers {
  StripBuffers strip;
};

PngStepEncoder::PngStepEncoder(std::span<const std::uint8_t> rgba, int width, int height,
                               std::size_t strips)
    : rgba_(rgba) {
  if (!valid_image(rgba, width, height)) {
    finished_ = true;
    return;
  }
  width_ = static_cast<std::size_t>(width);
  height_ = static_cast<std::size_t>(height);
  strips_ = std::clamp<std::size_t>(strips, 1, height_);
  buffers_ = std::make_unique<Buffers>();
}

PngStepEncoder::~PngStepEncoder() = default;

bool PngStepEncoder::step() {
  if (finished_) return true;
  if (next_ < strips_) {
    // One strip, cut where encode_png cuts it; only its deflate blocks are kept.
    StripBuffers& b = buffers_->strip;
    const std::size_t s = next_++;
    const std::size_t first = height_ * s / strips_, last = height_ * (s + 1) / strips_;
    encode_strip(rgba_.data(), width_, height_, first, last, s + 1 == strips_, b);
    if (!b.ok) {
      finished_ = true;
      buffers_.reset();
      return true;
    }
    deflated_.insert(deflated_.end(), b.deflated.begin(),
                     b.deflated.begin() + static_cast<std::ptrdiff_t>(b.deflated_size));
    adler_ = libdeflate_adler32(adler_, b.filtered.data(), b.filtered.size());
    return false;
  }
  const std::span<const std::uint8_t> whole(deflated_);
  png_ = wrap_png(width_, height_, std::span(&whole, 1), adler_);
  finished_ = true;
  buffers_.reset();
  deflated_ = {};
  return true;
}

std::vector<std::uint8_t> encode_png(const Texture& texture) {
  auto png = encode_png(texture.pixels(), texture.width(), texture.height());
  if (png.empty() && !texture.empty()) log::error("png: compression failed");
  return png;
}

bool decode_png(std::span<const std::uint8_t> file, PngImage& out, const PngDecodeOptions& options,
                std::string& why) {
  PngImage image;
  const Fast fast = decode_fast(file, image, options, why);
  if (fast == Fast::Failed) return false;
  if (fast == Fast::NotMine && !decode_any(file, image, options, why)) return false;
  out = options.fit_side > 0 ? shrink_to_fit(std::move(image), options.fit_side) : std::move(image);
  return true;
}

bool decode_png(std::span<const std::uint8_t> file, Texture& texture,
                const PngDecodeOptions& options, std::string_view name) {
  PngImage image;
  std::string why;
  if (!decode_png(file, image, options, why)) {
    log::warn("png: cannot decode " + (name.empty() ? std::string("an image") : std::string(name)) +
              " (" + why + ")");
    return false;
  }
  texture.assign(image.width, image.height, std::move(image.rgba));
  return true;
}

PngImage shrink_to_fit(PngImage image, int fit_side) {
  int factor = 1;
  while (image.width / factor > fit_side || image.height / factor > fit_side) ++factor;
  if (factor == 1) return image;
  PngImage small;
  small.width = std::max(1, image.width / factor);
  small.height = std::max(1, image.height / factor);
  small.rgba.resize(static_cast<std::size_t>(small.width) * small.height * 4);
  const std::size_t src_stride = static_cast<std::size_t>(image.width) * 4;
  const int area = factor * factor;
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        const std::uint8_t* src = image.rgba.data() +
                                  static_cast<std::size_t>(y * factor + dy) * src_stride +
                                  static_cast<std::size_t>(x * factor) * 4;
        for (int dx = 0; dx < factor * 4; ++dx) sum[dx & 3] += src[dx];
      }
      std::uint8_t* dst = small.rgba.data() + (static_cast<std::size_t>(y) * small.width + x) * 4;
      for (int c = 0; c < 4; ++c) dst[c] = static_cast<std::uint8_t>((sum[c] + area / 2) / area);
    }
  }
  return small;
}

}  // namespace salon::engine
