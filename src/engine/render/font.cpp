/*
 * Bakes a fixed set of a TrueType font's characters into one texture at one height, then lays text
 * out as quads that sample it at any requested height. Both ways of loading end in the same
 * routine, which fills the glyph table and the atlas once. Layout and measuring share one walk
 * over the text and differ only in the visitor they pass, so measured widths follow the same pen
 * as the drawn quads. The quads then become a mesh. Coordinates start on the first line's
 * baseline, with y up.
 */
#include "engine/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/render/embedded_font.h"
#include "engine/text/utf8.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

constexpr int kMaxAtlasSize = 4096;
constexpr int kGlyphPadding = 2;  // texels between glyphs, so bilinear sampling stays clean

// Latin text, prices and a few symbols a label may use.
struct CodeRange {
  char32_t first, last;
};
// Both ends of a range are included. Characters outside these ranges are passed over in layout
// even if the font has them.
constexpr CodeRange kBakedRanges[] = {
    {0x20, 0x7E},     {0xA0, 0xFF},     {0x2013, 0x2014}, {0x2018, 0x201D}, {0x2022, 0x2022},
    {0x2026, 0x2026}, {0x20AC, 0x20AC}, {0x2605, 0x2606}, {0x2713, 0x2714}, {0x2764, 0x2764},
};

}  // namespace

struct Font::Data {
  std::vector<unsigned char> file;  // stb reads glyph outlines and kerning from it
  // Points into `file`, so those bytes must stay in place and unchanged for as long as this is
  // used.
  stbtt_fontinfo info{};
  std::unordered_map<char32_t, stbtt_packedchar> glyphs;
  float bake_height = kDefaultBakeHeight;
  // The descent is normally negative, so ascent - descent is the full height.
  int ascent = 0, descent = 0, line_gap = 0;  // font units
};

Font::Font() : data_(std::make_unique<Data>()) {}
// Defined here because destroying the unique_ptr needs the complete Data type.
Font::~Font() = default;

std::shared_ptr<Font> Font::load_default() {
  // Built into the binary, so an installed or packaged game needs no font on the system.
  const std::span<const unsigned char> ttf = embedded_font_ttf();
  return from_bytes(std::vector<unsigned char>(ttf.begin(), ttf.end()), "DejaVu Sans Bold",
                    kDefaultBakeHeight);
}

std::shared_ptr<Font> Font::load(const std::filesystem::path& ttf, float bake_pixel_height) {
  std::ifstream in(ttf, std::ios::binary);
  if (!in) {
    log::error("font: cannot read " + ttf.string());
    return nullptr;
  }
  return from_bytes(std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()),
                    ttf.string(), bake_pixel_height);
}

std::shared_ptr<Font> Font::from_bytes(std::vector<unsigned char> file, const std::string& name,
                                       float bake_pixel_height) {
  // Named like a path below, for the messages.
  const std::filesystem::path ttf = name;
  std::shared_ptr<Font> font(new Font());
  Data& d = *font->data_;
  // Moved into its final place before stb sees it, since stbtt_InitFont keeps the pointer it is
  // given.
  d.file = std::move(file);
  d.bake_height = bake_pixel_height;
  if (d.file.empty()) {
    log::error("font: " + ttf.string() + " is empty");
    return nullptr;
  }
  // Finds the first font when the file is a collection; a negative result means the bytes are not
  // a font.
  const int offset = stbtt_GetFontOffsetForIndex(d.file.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&d.info, d.file.data(), offset)) {
    log::error("font: " + ttf.string() + " is not a TrueType font");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&d.info, &d.ascent, &d.descent, &d.line_gap);

  std::vector<int> codepoints;
  for (const CodeRange& range : kBakedRanges)
    for (char32_t cp = range.first; cp <= range.last; ++cp)
      if (stbtt_FindGlyphIndex(&d.info, static_cast<int>(cp)) != 0)
        codepoints.push_back(static_cast<int>(cp));

  // Grow the atlas until every glyph fits.
  std::vector<stbtt_packedchar> packed(codepoints.size());
  std::vector<unsigned char> coverage;
  int width = 512, height = 512;
  for (;;) {
    // Starts each try from an empty bitmap of the new size. The stride of 0 passed below means
    // rows are packed without gaps, which the copy further down relies on.
    coverage.assign(static_cast<std::size_t>(width) * height, 0);
    stbtt_pack_context pack;
    bool ok = stbtt_PackBegin(&pack, coverage.data(), width, height, 0, kGlyphPadding, nullptr);
    if (ok) {
      stbtt_pack_range range{};
      range.font_size = bake_pixel_height;
      range.array_of_unicode_codepoints = codepoints.data();
      range.num_chars = static_cast<int>(codepoints.size());
      // stb fills this in the order of the codepoints, so packed[i] belongs to codepoints[i].
      range.chardata_for_range = packed.data();
      ok = stbtt_PackFontRanges(&pack, d.file.data(), 0, &range, 1) != 0;
      // Frees the packer's own memory, so it runs whether or not the glyphs fitted.
      stbtt_PackEnd(&pack);
    }
    if (ok) break;
    // The sides double in turn, height first: 512 x 512, 512 x 1024, 1024 x 1024, and so on until
    // both are 4096.
    if (width >= kMaxAtlasSize && height >= kMaxAtlasSize) {
      log::error("font: the glyphs of " + ttf.string() + " do not fit a 4096² atlas");
      return nullptr;
    }
    (height <= width ? height : width) *= 2;
  }
  for (std::size_t i = 0; i < codepoints.size(); ++i)
    d.glyphs.emplace(static_cast<char32_t>(codepoints[i]), packed[i]);

  // White texels with the coverage as alpha; the atlas's rows go bottom first like every
  // texture, so stb's top row lands last.
  std::vector<std::uint8_t> rgba(coverage.size() * 4);
  for (int y = 0; y < height; ++y) {
    // Flips the rows: in an atlas 512 high, row 0 is copied from stb's row 511.
    const unsigned char* src = coverage.data() + static_cast<std::size_t>(height - 1 - y) * width;
    std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      // Blank texels are white too, so filtering at a glyph's edge blends only alpha and brings in
      // no dark fringe.
      dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = 255;
      dst[4 * x + 3] = src[x];
    }
  }
  font->atlas_ = std::make_shared<Texture>();
  font->atlas_->assign(width, height, std::move(rgba));
  return font;
}

bool Font::has_glyph(char32_t codepoint) const { return data_->glyphs.contains(codepoint); }

// Calls visit.glyph with the pen before that glyph's advance, visit.new_line with the pen already
// on the new line, and visit.end once. A character without a baked glyph changes neither the pen
// nor `previous`, so its neighbours are kerned as if they touched.
template <class Visit>
void Font::walk(std::string_view utf8, float pixel_height, Visit&& visit) const {
  const Data& d = *data_;
  // A font baked at 64 and laid out at 32 gets 0.5. Baked metrics need this factor, while values
  // in font units, such as kerning, need `units`.
  const float scale = pixel_height / d.bake_height;  // baked pixels to laid-out pixels
  const float units = stbtt_ScaleForPixelHeight(&d.info, pixel_height);  // font units to pixels
  const float line_height = static_cast<float>(d.ascent - d.descent + d.line_gap) * units;
  glm::vec2 pen(0.0f);
  char32_t previous = 0;
  for (char32_t cp : decode_utf8(utf8)) {
    if (cp == U'\n') {
      pen = {0.0f, pen.y - line_height};
      // Keeps the first glyph of a line from being kerned against the last one of the line before.
      previous = 0;
      visit.new_line(pen);
      continue;
    }
    const auto it = d.glyphs.find(cp);
    if (it == d.glyphs.end()) continue;  // not in the font or not baked
    // Kerning moves the pen before the visitor sees it, so the glyph itself shifts and not just
    // the ones after it.
    if (previous != 0)
      pen.x += static_cast<float>(stbtt_GetCodepointKernAdvance(&d.info, static_cast<int>(previous),
                                                                static_cast<int>(cp))) *
               units;
    visit.glyph(cp, pen, it->second, scale);
    pen.x += it->second.xadvance * scale;
    previous = cp;
  }
  visit.end(pen);
}

std::vector<GlyphQuad> Font::layout_text(std::string_view utf8, float pixel_height) const {
  struct Collect {
    glm::vec2 atlas_size;
    std::vector<GlyphQuad> quads;
    void new_line(glm::vec2) {}
    void end(glm::vec2) {}
    void glyph(char32_t cp, glm::vec2 pen, const stbtt_packedchar& g, float scale) {
      if (g.x1 <= g.x0 || g.y1 <= g.y0) return;  // blank glyphs (space) draw nothing
      GlyphQuad q;
      q.codepoint = cp;
      // stb measures down from the baseline; we measure up.
      q.min = pen + glm::vec2(g.xoff, -g.yoff2) * scale;
      // With yoff -20, yoff2 5 and scale 0.5 the quad runs from 2.5 below the baseline to 10 above
      // it.
      q.max = pen + glm::vec2(g.xoff2, -g.yoff) * scale;
      // The atlas rows were flipped, so v is too: y1 = 128 in an atlas 512 high gives 0.75, the
      // glyph's lower edge.
      q.uv_min = {g.x0 / atlas_size.x, 1.0f - g.y1 / atlas_size.y};
      q.uv_max = {g.x1 / atlas_size.x, 1.0f - g.y0 / atlas_size.y};
      quads.push_back(q);
    }
  } collect{glm::vec2(atlas_->width(), atlas_->height()), {}};
  walk(utf8, pixel_height, collect);
  // A member of a local is not moved on return by itself; without std::move the quads would be
  // copied.
  return std::move(collect.quads);
}

TextMetrics Font::measure(std::string_view utf8, float pixel_height) const {
  struct Measure {
    float width = 0.0f;
    int lines = 0;
    void new_line(glm::vec2) { ++lines; }
    void end(glm::vec2 pen) { width = std::max(width, pen.x); }
    void glyph(char32_t, glm::vec2 pen, const stbtt_packedchar& g, float scale) {
      // The widest line wins, measured by advances rather than ink, so trailing spaces count.
      width = std::max(width, pen.x + g.xadvance * scale);
    }
  } m;
  walk(utf8, pixel_height, m);
  const float units = stbtt_ScaleForPixelHeight(&data_->info, pixel_height);
  TextMetrics metrics;
  metrics.width = m.width;
  metrics.ascent = static_cast<float>(data_->ascent) * units;
  metrics.descent = static_cast<float>(data_->descent) * units;
  metrics.line_height =
      static_cast<float>(data_->ascent - data_->descent + data_->line_gap) * units;
  // Lines are newlines plus one: "a\n" has two, and empty text has none.
  metrics.lines = utf8.empty() ? 0 : m.lines + 1;
  return metrics;
}

void build_text_mesh(std::span<const GlyphQuad> quads, glm::vec2 offset, Mesh& out) {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  positions.reserve(quads.size() * 4);
  for (const GlyphQuad& q : quads) {
    // Taken before the four corners are added: the second quad starts at 4 and gets indices 4, 5,
    // 6, 4, 6, 7.
    const auto first = static_cast<std::uint32_t>(positions.size());
    const glm::vec2 lo = q.min + offset, hi = q.max + offset;
    positions.insert(
        positions.end(),
        {{lo.x, lo.y, 0.0f}, {lo.x, hi.y, 0.0f}, {hi.x, hi.y, 0.0f}, {hi.x, lo.y, 0.0f}});
    uvs.insert(uvs.end(), {{q.uv_min.x, q.uv_min.y},
                           {q.uv_min.x, q.uv_max.y},
                           {q.uv_max.x, q.uv_max.y},
                           {q.uv_max.x, q.uv_min.y}});
    normals.insert(normals.end(), 4, glm::vec3(0.0f, 0.0f, -1.0f));
    // Clockwise as the UI camera sees it: bottom left, top left, top right, bottom right.
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  // Whatever the mesh held before is dropped, so no quads leaves it with empty lists.
  out.clear();
  out.set_positions(std::move(positions));
  out.set_normals(std::move(normals));
  out.set_uvs(std::move(uvs));
  out.set_indices(std::move(indices));
}

}  // namespace salon::engine
