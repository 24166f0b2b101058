#pragma once
// A TrueType font baked once into an atlas texture (white, coverage in alpha), laid out in
// pixels for UI labels: "$" + digits, prices, "MAX". Code points the font lacks are skipped.

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rendering.h"

namespace salon::engine {

// One glyph's rectangle. Positions are pixels at the laid-out height: the first line's
// baseline starts at (0, 0), y up, later lines below. uvs index the atlas (v = 0 at bottom).
struct GlyphQuad {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 uv_min{0.0f};
  glm::vec2 uv_max{0.0f};
  char32_t codepoint = 0;
};

struct TextMetrics {
  float width = 0.0f;        // widest line, by advances
  float ascent = 0.0f;       // above the baseline, positive
  float descent = 0.0f;      // below the baseline, negative
  float line_height = 0.0f;  // baseline to baseline
  int lines = 0;             // 0 for an empty string
};

class Font : public Handled {
 public:
  static constexpr float kDefaultBakeHeight = 64.0f;

  // Null, with a console message, when the file is missing or not a font.
  [[nodiscard]] static std::shared_ptr<Font> load(const std::filesystem::path& ttf,
                                                  float bake_pixel_height = kDefaultBakeHeight);
  // The game's font, DejaVu Sans Bold, built into the binary.
  [[nodiscard]] static std::shared_ptr<Font> load_default();
  // A font from the bytes of a TrueType file; name is for the messages.
  [[nodiscard]] static std::shared_ptr<Font> from_bytes(std::vector<unsigned char> ttf,
                                                        const std::string& name,
                                                        float bake_pixel_height);

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() override;

  [[nodiscard]] const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  [[nodiscard]] bool has_glyph(char32_t codepoint) const;

  // pixel_height is the font's ascent-to-descent height in pixels.
  [[nodiscard]] std::vector<GlyphQuad> layout_text(std::string_view utf8, float pixel_height) const;
  [[nodiscard]] TextMetrics measure(std::string_view utf8, float pixel_height) const;

 private:
  struct Data;
  Font();
  template <class Visit>
  void walk(std::string_view utf8, float pixel_height, Visit&& visit) const;

  std::unique_ptr<Data> data_;
  std::shared_ptr<Texture> atlas_;
};

// Two triangles per glyph, moved by offset, facing a camera that looks along +z.
void build_text_mesh(std::span<const GlyphQuad> quads, glm::vec2 offset, Mesh& out);

}  // namespace salon::engine
