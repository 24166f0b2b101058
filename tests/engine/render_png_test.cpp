// PNG: exact round trips, row order, other PNG formats, and refusals that leave the texture be.

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <tuple>

#include "engine/render/deflate_join.h"
#include "engine/render/png_codec.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

// Fills every channel, alpha included, with the low byte of a generator draw, so there is hardly
// anything to compress and a wrong byte has little chance of matching by luck. The standard fixes
// std::mt19937's output, so one seed gives the same pixels on every platform and a failure can be
// repeated.
Texture noise_texture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  Texture t;
  t.assign(width, height, std::move(bytes));
  return t;
}

// A PNG written by libspng itself, from top-first rows in the PNG's own sample layout.
std::vector<std::uint8_t> spng_file(std::uint32_t width, std::uint32_t height, int color_type,
                                    int bit_depth, const std::vector<std::uint8_t>& rows) {
  // The order matters: the buffer option and the header must be in place before the image is
  // encoded, and the finalize flag is what writes the closing chunk, without which the buffer
  // would not be a whole PNG.
  spng_ctx* enc = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(enc, SPNG_ENCODE_TO_BUFFER, 1);
  // The three trailing zeros are the compression, filter and interlace methods: deflate, the
  // standard filter set, and no interlacing.
  spng_ihdr ihdr{
      width, height, static_cast<std::uint8_t>(bit_depth), static_cast<std::uint8_t>(color_type), 0,
      0,     0};
  spng_set_ihdr(enc, &ihdr);
  const int err =
      spng_encode_image(enc, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  EXPECT_EQ(err, 0) << spng_strerror(err);
  std::size_t size = 0;
  int get_err = 0;
  // libspng hands this buffer over to the caller, so it is copied into the vector and then
  // released with free, not delete.
  auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(enc, &size, &get_err));
  std::vector<std::uint8_t> file(buffer, buffer + size);
  std::free(buffer);
  spng_ctx_free(enc);
  return file;
}

// Decoded by libspng, not by us: rows top first as RGBA8, plus the header.
std::vector<std::uint8_t> spng_rows(const std::vector<std::uint8_t>& file, spng_ihdr& ihdr) {
  // The context reads straight from the caller's bytes, so file has to outlive it; here it is
  // freed before returning.
  spng_ctx* dec = spng_ctx_new(0);
  spng_set_png_buffer(dec, file.data(), file.size());
  spng_get_ihdr(dec, &ihdr);
  // For RGBA8 the size is width × height × 4 whatever the file's own format, so callers can step
  // through the rows with a stride of width × 4.
  std::size_t size = 0;
  spng_decoded_image_size(dec, SPNG_FMT_RGBA8, &size);
  std::vector<std::uint8_t> rows(size);
  EXPECT_EQ(spng_decode_image(dec, rows.data(), size, SPNG_FMT_RGBA8, 0), 0);
  spng_ctx_free(dec);
  return rows;
}

TEST(RenderPng, EncodeThenDecodeIsExact) {
  // A single pixel, a size with both sides odd, and a wide, flat one. The seed follows the width
  // (8, 44 and 263), so each size gets its own noise.
  for (glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(37, 23), glm::ivec2(256, 3)}) {
    SCOPED_TRACE(size.x);
    const Texture original = noise_texture(size.x, size.y, 7u + size.x);
    const std::vector<std::uint8_t> file = encode_png(original);
    ASSERT_FALSE(file.empty());
    Texture decoded;
    ASSERT_TRUE(decode_png(file, decoded));
    ASSERT_EQ(decoded.width(), size.x);
    ASSERT_EQ(decoded.height(), size.y);
    // The three-iterator std::equal reads as many bytes from decoded as original has, so the size
    // checks above must be ASSERTs: going on with a smaller image would read past its end.
    EXPECT_TRUE(
        std::equal(original.pixels().begin(), original.pixels().end(), decoded.pixels().begin()));
  }
}

TEST(RenderPng, FilesRunTopRowFirstWhileTexturesRunBottomFirst) {
  // All blue but for row 0, which is half-transparent red, so a missed flip swaps the two colours
  // checked below.
  Texture texture(3, 4, {0, 0, 255, 255});
  for (int x = 0; x < 3; ++x) texture.set_pixel(x, 0, {255, 0, 0, 128});  // bottom row
  const std::vector<std::uint8_t> file = encode_png(texture);

  spng_ihdr ihdr{};
  const std::vector<std::uint8_t> rows = spng_rows(file, ihdr);
  EXPECT_EQ(ihdr.width, 3u);
  EXPECT_EQ(ihdr.height, 4u);
  EXPECT_EQ(ihdr.bit_depth, 8);
  EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
  // Skips three rows of 3 pixels × 4 bytes, 36 bytes in all, to reach the fourth and last file
  // row, which must hold the texture's row 0.
  const std::uint8_t* last_row = rows.data() + 3 * 3 * 4;
  EXPECT_EQ(std::vector<std::uint8_t>(last_row, last_row + 4),
            (std::vector<std::uint8_t>{255, 0, 0, 128}));
  EXPECT_EQ(std::vector<std::uint8_t>(rows.data(), rows.data() + 4),
            (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST(RenderPng, OtherFormatsDecodeToRgba8BottomRowFirst) {
  struct Case {
    const char* what;
    int color_type;
    int bit_depth;
    std::vector<std::uint8_t> top_then_bottom;  // 1 × 2 pixels in the PNG's layout
    glm::u8vec4 top, bottom;
  };
  // Four samples for the top pixel, then four for the bottom one. The expected values keep each
  // sample's high byte: 0x1234 gives 0x12. Two samples tell this from scaling with rounding, which
  // would turn 0x00FF into 1 instead of 0 and 0xFF00 into 254 instead of 255.
  const std::uint16_t wide[] = {0x1234, 0xFFFF, 0x0000, 0x8000, 0xABCD, 0x00FF, 0xFF00, 0x4321};
  std::vector<std::uint8_t> wide_bytes(sizeof wide);
  std::memcpy(wide_bytes.data(), wide, sizeof wide);  // host order, as libspng expects
  // Grey is repeated into red, green and blue, and formats without alpha come out opaque at 255.
  // No two channels of the rgb case are equal, so swapped channels would show.
  const Case cases[] = {
      {"grey", SPNG_COLOR_TYPE_GRAYSCALE, 8, {10, 200}, {10, 10, 10, 255}, {200, 200, 200, 255}},
      {"grey + alpha",
       SPNG_COLOR_TYPE_GRAYSCALE_ALPHA,
       8,
       {10, 20, 200, 100},
       {10, 10, 10, 20},
       {200, 200, 200, 100}},
      {"rgb", SPNG_COLOR_TYPE_TRUECOLOR, 8, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255}, {4, 5, 6, 255}},
      {"16-bit rgba",
       SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
       16,
       wide_bytes,
       {0x12, 0xFF, 0x00, 0x80},
       {0xAB, 0x00, 0xFF, 0x43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = spng_file(1, 2, c.color_type, c.bit_depth, c.top_then_bottom);
    Texture texture;
    ASSERT_TRUE(decode_png(file, texture));
    ASSERT_EQ(texture.width(), 1);
    ASSERT_EQ(texture.height(), 2);
    // With a height of 2, the file's first row lands in texture row 1 and its second in row 0.
    EXPECT_EQ(texture.pixel(0, 1), c.top);
    EXPECT_EQ(texture.pixel(0, 0), c.bottom);
  }
}

TEST(RenderPng, RefusedFilesLeaveTheTextureUntouched) {
  const Texture original = noise_texture(4, 4, 1);
  std::vector<std::uint8_t> valid = encode_png(original);
  std::vector<std::uint8_t> bad_crc = valid;
  // The signature takes 8 bytes and the header chunk 25, and the next chunk's length and type take
  // 8 more, so its data starts at byte 41 and byte 45 lies inside it.
  bad_crc[45] ^= 0xFF;  // compressed data: the CRC no longer matches
  // A well-formed file of one grey row, a byte per pixel, so its width is the only thing to refuse
  // it for.
  const std::vector<std::uint8_t> too_wide =
      spng_file(20000, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, std::vector<std::uint8_t>(20000));
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  const Case cases[] = {
      {"garbage", garbage},
      {"empty", {}},
      {"cut short", std::vector<std::uint8_t>(valid.begin(), valid.begin() + valid.size() / 2)},
      {"damaged", bad_crc},
      {"wider than a texture can be", too_wide},
  };
  // Swallows the messages logged during the refusals. The loop below uses only EXPECT, which
  // doesn't return early, so the sink is always reset after it.
  log::set_sink([](log::Level, std::string_view) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture texture = original;
    // Read from the copy itself, so the check holds whether or not copying a texture keeps its
    // version.
    const std::uint64_t version = texture.version();
    EXPECT_FALSE(decode_png(c.file, texture));
    EXPECT_EQ(texture.version(), version);
    EXPECT_EQ(texture.width(), 4);
    EXPECT_TRUE(
        std::equal(original.pixels().begin(), original.pixels().end(), texture.pixels().begin()));
  }
  log::set_sink({});
}

// PNG does not allow a side of zero, so a texture without pixels has no valid file and the result
// is an empty vector.
TEST(RenderPng, EmptyTextureEncodesToNothing) { EXPECT_TRUE(encode_png(Texture()).empty()); }

}  // namespace
}  // namespace salon::engine

namespace salon::engine {
namespace {

// A photo-like picture: flat areas and gradients (what the strips' compressor sees) with
// noise in one corner.
Texture photo_like(int width, int height) {
  Texture t(width, height);
  auto px = t.edit_pixels();
  std::mt19937 random(3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
      // Rows count from the bottom, so the noise lies in the bottom left quarter of each side and
      // lands in the last rows of the file. At 300 × 1024 that is 75 × 256 pixels.
      const bool noisy = x < width / 4 && y < height / 4;
      p[0] = static_cast<std::uint8_t>(noisy ? random() : x);
      // The cast wraps past 255: row 85 gives 255 and row 86 gives 258, stored as 2.
      p[1] = static_cast<std::uint8_t>(y * 3);
      p[2] = static_cast<std::uint8_t>((x + y) / 4);
      // Alpha alternates between 255 and 254 along a row, so a codec that drops alpha or forces it
      // to opaque fails the exact comparisons.
      p[3] = static_cast<std::uint8_t>(255 - (x & 1));
    }
  return t;
}

// Images tall enough to be cut into strips encoded on several threads: an independent
// decoder (libspng) reads the joined stream back exactly.
TEST(RenderPng, StripsJoinIntoOneStreamAnyDecoderReads) {
  for (glm::ivec2 size : {glm::ivec2(5, 63), glm::ivec2(130, 129), glm::ivec2(300, 1024)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    const Texture original = photo_like(size.x, size.y);
    const auto file = encode_png(original);
    spng_ihdr ihdr{};
    const std::vector<std::uint8_t> rows = spng_rows(file, ihdr);
    ASSERT_EQ(static_cast<int>(ihdr.width), size.x);
    ASSERT_EQ(static_cast<int>(ihdr.height), size.y);
    const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    // File row r is texture row height - 1 - r: at 5 × 63, file row 0 must equal texture row 62.
    // The ASSERT stops at the first bad row instead of reporting each one.
    for (int r = 0; r < size.y; ++r)
      ASSERT_EQ(std::memcmp(rows.data() + r * stride,
                            original.pixels().data() + (size.y - 1 - r) * stride, stride),
                0)
          << "file row " << r;
  }
}

// Made a strip per step, a photo is the file encode_png makes with as many strips, and it
// reads back (through an independent decoder) as the pixels given. Each strip takes a step.
TEST(RenderPng, StepEncoderMakesEncodePngsFileAStripPerStep) {
  // The last case asks for more strips than there are rows: 5 strips of 2 rows become 2, so it
  // takes 3 steps. The others take 17 and 4.
  for (const auto& [width, height, strips] :
       {std::tuple{300, 1024, std::size_t{16}}, std::tuple{130, 129, std::size_t{3}},
        std::tuple{7, 2, std::size_t{5}}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " in " +
                 std::to_string(strips));
    const Texture original = photo_like(width, height);
    PngStepEncoder encoder(original.pixels(), width, height, strips);
    // Starts at one because the call that returns true ends the loop without being counted in it.
    std::size_t steps = 1;
    while (!encoder.step()) ++steps;
    EXPECT_TRUE(encoder.finished());
    EXPECT_EQ(steps, std::min<std::size_t>(strips, height) + 1);  // the strips, then the join
    const auto file = encoder.take();
    ASSERT_FALSE(file.empty());
    // The strip count has to match here too, since where the picture is cut can change the
    // compressed bytes even though the pixels decode the same.
    EXPECT_EQ(file, encode_png(original.pixels(), width, height, strips));
    spng_ihdr ihdr{};
    const std::vector<std::uint8_t> rows = spng_rows(file, ihdr);
    ASSERT_EQ(static_cast<int>(ihdr.height), height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int r = 0; r < height; ++r)
      ASSERT_EQ(std::memcmp(rows.data() + r * stride,
                            original.pixels().data() + (height - 1 - r) * stride, stride),
                0)
          << "file row " << r;
  }
  // Pixels that do not fit the size give no file.
  const std::vector<std::uint8_t> short_pixels(10);
  // A 4 × 4 picture needs 64 bytes and gets 10. The first step already reports the end, so a
  // caller looping on step() stops, and the empty result is the sign of failure.
  PngStepEncoder refused(short_pixels, 4, 4, 2);
  EXPECT_TRUE(refused.step());
  EXPECT_TRUE(refused.take().empty());
}

// Streams compressed apart, of every block kind (stored, fixed and own codes, one block or
// many), read as one stream once all but the last are made joinable; bytes that are no whole
// stream are refused and left as they were.
TEST(RenderPng, DeflateStreamsCompressedApartJoinIntoOne) {
  std::mt19937 random(7);
  // Draws values from 0 to alphabet - 1. All 256 values leave nothing to squeeze, while 7 or 20
  // values fit in codes shorter than a byte.
  const auto bytes = [&](std::size_t n, int alphabet) {
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet));
    return v;
  };
  // Level 0 stores the bytes as they are, and a stored block holds at most 65535, so 70000 bytes
  // need two blocks. The empty part checks that a stream carrying no data can sit between others.
  const struct {
    const char* kind;
    int level;
    std::vector<std::uint8_t> data;
  } parts[] = {{"stored", 0, bytes(70000, 256)},
               {"fixed codes", 1, {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
               {"own codes, many blocks", 5, bytes(600000, 7)},
               {"empty", 5, {}},
               {"own codes, last", 9, bytes(3000, 20)}};
  std::vector<std::uint8_t> joined, expected;
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    SCOPED_TRACE(parts[i].kind);
    libdeflate_compressor* c = libdeflate_alloc_compressor(parts[i].level);
    std::vector<std::uint8_t> stream(libdeflate_deflate_compress_bound(c, parts[i].data.size()));
    std::size_t size = libdeflate_deflate_compress(c, parts[i].data.data(), parts[i].data.size(),
                                                   stream.data(), stream.size());
    libdeflate_free_compressor(c);
    // libdeflate returns 0 when the output does not fit. Even the empty part must give more than
    // that, since a deflate stream has at least one block.
    ASSERT_GT(size, 0u);
    // A decoder stops at the first block marked final, and a block may end in the middle of a
    // byte. So all parts but the last need changing before bytes can be appended, while the last
    // keeps its mark to end the whole stream.
    if (i + 1 < std::size(parts)) {
      ASSERT_TRUE(make_joinable(stream, size));
    }
    // The buffer has the worst-case length, so only its first size bytes belong to the stream.
    joined.insert(joined.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
    expected.insert(expected.end(), parts[i].data.begin(), parts[i].data.end());
  }
  // Exactly the 673009 bytes of all parts together, so a stream giving more fails for lack of
  // space. One giving less still succeeds when a length is asked for, which is why got is compared
  // as well.
  std::vector<std::uint8_t> out(expected.size());
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::size_t got = 0;
  const auto result =
      libdeflate_deflate_decompress(d, joined.data(), joined.size(), out.data(), out.size(), &got);
  libdeflate_free_decompressor(d);
  ASSERT_EQ(result, LIBDEFLATE_SUCCESS);
  EXPECT_EQ(got, expected.size());
  EXPECT_TRUE(out == expected);

  // 0x07 sets the final bit and block type 3. The second is a stored block whose length 5 should
  // be followed by its complement 0xFFFA but has 0. 0x04 announces a block with its own codes and
  // ends before their description.
  for (std::vector<std::uint8_t> bad : {std::vector<std::uint8_t>{0x07, 0x00},  // reserved type
                                        std::vector<std::uint8_t>{0x01, 0x05, 0x00, 0x00, 0x00},
                                        std::vector<std::uint8_t>{0x04}}) {  // cut short
    const auto kept = bad;
    std::size_t size = bad.size();
    EXPECT_FALSE(make_joinable(bad, size));
    EXPECT_EQ(bad, kept);
    EXPECT_EQ(size, kept.size());
  }
}

// Files written by another encoder use every filter type; ours reads them exactly.
TEST(RenderPng, OtherEncodersFiltersDecodeExactly) {
  const int w = 97, h = 80;
  const Texture source = photo_like(w, h);
  // spng_file takes rows top first, so the texture's rows are copied in reverse: file row 0 is
  // texture row 79.
  std::vector<std::uint8_t> top_first(source.pixels().size());
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int r = 0; r < h; ++r)
    std::memcpy(top_first.data() + r * stride, source.pixels().data() + (h - 1 - r) * stride,
                stride);
  const auto file = spng_file(w, h, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, top_first);
  Texture decoded;
  ASSERT_TRUE(decode_png(file, decoded));
  EXPECT_TRUE(std::equal(source.pixels().begin(), source.pixels().end(), decoded.pixels().begin()));
}

TEST(RenderPng, AFileOverTheCallersLimitIsRefusedWithItsSize) {
  const auto file = encode_png(Texture(65, 2));
  PngImage image;
  std::string why;
  PngDecodeOptions options;
  // Only the width is over the limit, by one pixel. The second try, at 65, shows that a side equal
  // to the limit is accepted.
  options.max_side = 64;
  EXPECT_FALSE(decode_png(file, image, options, why));
  EXPECT_NE(why.find("65x2"), std::string::npos) << why;
  options.max_side = 65;
  EXPECT_TRUE(decode_png(file, image, options, why));
}

TEST(RenderPng, AThumbnailIsTheBoxAverageWithinTheFit) {
  // Halving 4 × 2 to fit a side of 2 gives 2 × 1, so each result pixel averages a 2 × 2 block. The
  // left block has one red of 40 among zeros, which picking a single pixel would turn into 40 or
  // 0, not 10.
  Texture t(4, 2);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y)
      t.set_pixel(x, y, {static_cast<std::uint8_t>(x < 2 ? 0 : 200), 0, 0, 255});
  t.set_pixel(0, 0, {40, 0, 0, 255});
  PngImage image;
  std::string why;
  PngDecodeOptions options;
  options.fit_side = 2;
  ASSERT_TRUE(decode_png(encode_png(t), image, options, why));
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 1);
  EXPECT_EQ(image.rgba[0], 10) << "(40 + 0 + 0 + 0) / 4";
  EXPECT_EQ(image.rgba[4], 200);
}

}  // namespace
}  // namespace salon::engine
