#pragma once
// PNG files of textures. Encoding is the fast path: filter "up", rows cut into strips that
// are filtered and compressed on several threads at once and joined into one zlib stream,
// because photos are written while the game runs. Decoding takes 8-bit RGB(A) files (ours)
// on a fast path of its own and any other PNG through libspng. Pixels pass through
// unchanged: no gamma or colour-profile conversion either way. Everything here is safe to
// call off the main thread except the Texture overloads (textures are handles).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rendering.h"

namespace salon::engine {

// RGBA8 pixels, bottom row first, as textures keep them.
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct PngDecodeOptions {
  // Larger files are refused before anything is allocated for them.
  int max_side = Texture::kMaxSize;
  // When positive, the image is shrunk (box filter) until neither side exceeds it.
  int fit_side = 0;
};

// 8-bit RGBA, top row first in the file. Empty for an empty image, and on failure (the
// Texture overload then says so on the console; the other never logs, so workers may call it).
[[nodiscard]] std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, int width,
                                                   int height);
[[nodiscard]] std::vector<std::uint8_t> encode_png(const Texture& texture);
// The same cut into `strips` strips (clamped to 1..height): the strip count decides the bytes.
[[nodiscard]] std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, int width,
                                                   int height, std::size_t strips);

// The same file made a strip at a time on the caller, for a main thread that cannot afford a
// whole photo in one frame: step() compresses the next strip and, after the last, joins
// them; the result is the bytes of encode_png at the same strip count. The pixels are read
// during the steps, so they must outlive the encoder.
class PngStepEncoder {
 public:
  PngStepEncoder(std::span<const std::uint8_t> rgba, int width, int height, std::size_t strips);
  ~PngStepEncoder();
  PngStepEncoder(const PngStepEncoder&) = delete;
  PngStepEncoder& operator=(const PngStepEncoder&) = delete;

  // True once the file is made (or failed); later calls do nothing.
  bool step();
  [[nodiscard]] bool finished() const { return finished_; }
  // The file, empty on failure or before it is finished; moves it out.
  [[nodiscard]] std::vector<std::uint8_t> take() { return std::move(png_); }

 private:
  struct Buffers;
  std::span<const std::uint8_t> rgba_;
  std::size_t width_ = 0, height_ = 0, strips_ = 0, next_ = 0;
  std::unique_ptr<Buffers> buffers_;
  std::vector<std::uint8_t> deflated_;  // the strips' deflate blocks so far, joined
  std::uint32_t adler_ = 1;
  std::vector<std::uint8_t> png_;
  bool finished_ = false;
};

// Any PNG to RGBA8, bottom row first. False on failure (not a PNG, damaged, over the size
// limit) with the reason in `why`; `out` is then left alone.
[[nodiscard]] bool decode_png(std::span<const std::uint8_t> file, PngImage& out,
                              const PngDecodeOptions& options, std::string& why);
// The same into a texture, with a warning naming `name` on failure.
[[nodiscard]] bool decode_png(std::span<const std::uint8_t> file, Texture& texture,
                              const PngDecodeOptions& options = {}, std::string_view name = {});

// A box-filtered copy no larger than fit_side on either side (the same image when it fits).
[[nodiscard]] PngImage shrink_to_fit(PngImage image, int fit_side);

}  // namespace salon::engine
