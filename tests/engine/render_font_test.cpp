// Text: UTF-8 decoding, glyph quads, measuring, and the atlas the quads point into.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/font.h"
#include "engine/text/utf8.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

// Follows text from UTF-8 bytes to code points, glyph quads, measured widths, atlas texels and
// finally a mesh, all without a GL context. The default font is loaded once, shared by the
// fixture's tests through a const reference and released after the last one. The decoding and
// missing-file tests use plain TEST, so they run even when that font cannot load.
class RenderFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { font_ = Font::load_default(); }
  static void TearDownTestSuite() { font_.reset(); }
  // A fatal failure here keeps the test body from running, so font() never dereferences a null
  // pointer.
  void SetUp() override { ASSERT_TRUE(font_) << "DejaVu Sans Bold did not load"; }
  const Font& font() { return *font_; }

 private:
  static inline std::shared_ptr<Font> font_;
};

TEST(RenderUtf8, DecodesAndReplacesMalformedSequences) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<char32_t> expected;
  };
  // Its presence in an expected result also marks the text as invalid below, so no case may
  // contain a genuine, validly encoded replacement character.
  const char32_t bad = kReplacementCharacter;
  // Each malformed sequence here yields one replacement, however many bytes it spans: ED A0 80
  // would be U+D800 and F4 90 80 80 would be U+110000. Some literals are split because a hex
  // escape swallows every hex digit after it, so "\x80b" would be read as a single escape.
  const Case cases[] = {
      {"ascii", "$12", {U'$', U'1', U'2'}},
      {"two, three and four bytes",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xB6",
       {0xE9, 0x20AC, 0x1F436}},
      {"stray continuation",
       "a\x80"
       "b",
       {U'a', bad, U'b'}},
      {"cut-off end", "a\xE2\x82", {U'a', bad}},
      {"broken in the middle resumes at the breaking byte",
       "\xE2"
       "A",
       {bad, U'A'}},
      {"overlong slash", "\xC0\xAF", {bad}},
      {"surrogate", "\xED\xA0\x80", {bad}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {bad}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode_utf8(c.text), c.expected);
    // The settings' key check reads by the same rules: valid exactly when nothing is replaced.
    EXPECT_EQ(is_valid_utf8(c.text), std::ranges::find(c.expected, bad) == c.expected.end());
  }
}

TEST_F(RenderFont, EachVisibleGlyphGetsAQuadLeftToRight) {
  const auto quads = font().layout_text("$123", 48.0f);
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[0].codepoint, U'$');
  for (std::size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].min.x, quads[i - 1].min.x);
  for (const GlyphQuad& q : quads) {
    EXPECT_LT(q.min.x, q.max.x);
    EXPECT_LT(q.min.y, q.max.y);
    EXPECT_LT(q.uv_min.x, q.uv_max.x);
    EXPECT_LT(q.uv_min.y, q.uv_max.y);
    EXPECT_GE(q.uv_min.x, 0.0f);
    EXPECT_LE(q.uv_max.y, 1.0f);
  }
  // Digits stand on the baseline (y 0); DejaVu's are 1493 of its 2384 ascent-to-descent units.
  EXPECT_NEAR(quads[1].min.y, 0.0f, 1.5f);
  // 1493 / 2384 of 48 pixels puts the digit's top at about 30.1.
  EXPECT_NEAR(quads[1].max.y, 1493.0f / 2384.0f * 48.0f, 1.5f);

  EXPECT_EQ(font().layout_text("M A X", 30.0f).size(), 3u) << "spaces advance but draw nothing";
  EXPECT_EQ(font().layout_text("", 30.0f).size(), 0u);
}

TEST_F(RenderFont, MissingGlyphsAreSkippedAndAccentsAreBaked) {
  // The rest of the test depends on this gap in the font; with a glyph for this code point the
  // text below would give four quads.
  EXPECT_FALSE(font().has_glyph(0x1F436));
  const auto quads = font().layout_text(
      "A\xF0\x9F\x90\xB6"
      "B\xC3\xA9",
      32.0f);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].codepoint, U'A');
  EXPECT_EQ(quads[1].codepoint, U'B');
  EXPECT_EQ(quads[2].codepoint, char32_t{0xE9});
  // A skipped glyph must not leave a gap either: its advance adds nothing to the width.
  EXPECT_NEAR(font()
                  .measure("A\xF0\x9F\x90\xB6"
                           "B",
                           32.0f)
                  .width,
              font().measure("AB", 32.0f).width, 1e-4f);
}

TEST_F(RenderFont, MeasuringGrowsWithTheTextAndItsHeight) {
  const float short_width = font().measure("$9", 40.0f).width;
  const float long_width = font().measure("$9999", 40.0f).width;
  EXPECT_GT(short_width, 0.0f);
  EXPECT_GT(long_width, short_width);
  // Width scales with the pixel height, so doubling 40 to 80 doubles it, within a pixel.
  EXPECT_NEAR(font().measure("$9999", 80.0f).width, 2.0f * long_width, 1.0f);
  // The width reaches the end of the last glyph's advance, past its ink.
  const auto quads = font().layout_text("$9999", 40.0f);
  EXPECT_GE(long_width, quads.back().max.x);

  const TextMetrics m = font().measure("MAX\n$10", 40.0f);
  EXPECT_EQ(m.lines, 2);
  EXPECT_GT(m.ascent, 0.0f);
  EXPECT_LT(m.descent, 0.0f);
  // The descent is negative, so subtracting it adds the part below the baseline.
  EXPECT_NEAR(m.ascent - m.descent, 40.0f, 0.5f) << "pixel height spans ascent to descent";
  // The width is that of the widest line, not the sum of the lines.
  EXPECT_NEAR(m.width,
              std::max(font().measure("MAX", 40.0f).width, font().measure("$10", 40.0f).width),
              1e-4f);
  const auto two_lines = font().layout_text("M\nM", 40.0f);
  ASSERT_EQ(two_lines.size(), 2u);
  // With y up the second line lies lower, and since both hold the same glyph their quads differ by
  // exactly one line height.
  EXPECT_NEAR(two_lines[0].min.y - two_lines[1].min.y, m.line_height, 1e-3f);
  EXPECT_NEAR(two_lines[0].min.x, two_lines[1].min.x, 1e-3f);
}

TEST_F(RenderFont, QuadsPointAtTheirGlyphsInkInTheAtlas) {
  const Texture& atlas = *font().atlas();
  ASSERT_FALSE(atlas.empty());
  const GlyphQuad dot = font().layout_text(".", 64.0f).at(0);
  // The centre of a full stop's cell is solid ink; the atlas's rows run bottom first.
  const int x = static_cast<int>((dot.uv_min.x + dot.uv_max.x) * 0.5f * atlas.width());
  const int y = static_cast<int>((dot.uv_min.y + dot.uv_max.y) * 0.5f * atlas.height());
  EXPECT_GT(atlas.pixel(x, y).w, 200);
  EXPECT_EQ(atlas.pixel(x, y).x, 255);

  const GlyphQuad l = font().layout_text("l", 64.0f).at(0);
  // The letter l is a tall bar: ink near its top and its bottom, both inside the rect.
  const int cx = static_cast<int>((l.uv_min.x + l.uv_max.x) * 0.5f * atlas.width());
  // Texture v also grows upwards, so uv_max is the glyph's top edge; stepping 4 texels inwards
  // keeps the probe off the rect's border.
  const int top = static_cast<int>(l.uv_max.y * atlas.height()) - 4;
  const int bottom = static_cast<int>(l.uv_min.y * atlas.height()) + 4;
  EXPECT_GT(atlas.pixel(cx, top).w, 200);
  EXPECT_GT(atlas.pixel(cx, bottom).w, 200);
}

TEST_F(RenderFont, TextMeshHasTwoTrianglesPerGlyph) {
  Mesh mesh;
  const auto quads = font().layout_text("$250", 50.0f);
  build_text_mesh(quads, {10.0f, -5.0f}, mesh);
  EXPECT_EQ(mesh.validate(), "");
  // Four glyphs with four vertices each make 16, and two triangles each make 8.
  EXPECT_EQ(mesh.vertex_count(), 16u);
  EXPECT_EQ(mesh.triangle_count(), 8u);
  // Quads run left to right, so the first one sets the mesh's left edge, shifted by the origin's x
  // of 10.
  EXPECT_NEAR(mesh.bounds().min.x, quads.front().min.x + 10.0f, 1e-4f);
}

TEST(RenderFontLoad, MissingFileIsReportedAndGivesNoFont) {
  std::string message;
  // The sink holds a reference to the local message, so it has to be reset before the test
  // returns. It keeps only the last text logged.
  log::set_sink([&](log::Level, std::string_view text) { message = text; });
  EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr);
  log::set_sink({});
  EXPECT_NE(message.find("/nonexistent/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace salon::engine
