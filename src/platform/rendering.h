#pragma once
// Render assets: meshes, textures, pictures, materials and off-screen targets. Assets are
// shared through std::shared_ptr and derive from Handled, so components keep weak Refs and
// tweens can target them. Each keeps its data on the CPU; the renderer uploads it on first
// use and again after a change (every change bumps version()).
//
// Conventions: y up, a camera looks along +z with +x to its right (left-handed). A triangle's
// front side is the one from which its corners run clockwise; its face normal is
// cross(b - a, c - a). Texture rows are stored bottom row first, as GL reads them back.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/handle.h"

namespace salon {

// Axis-aligned box in a mesh's local space.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  [[nodiscard]] glm::vec3 center() const { return (min + max) * 0.5f; }
  [[nodiscard]] glm::vec3 size() const { return max - min; }
};

// ---- Texture --------------------------------------------------------------------------

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Clamp, Repeat };

// Texels [x0, x1) × [y0, y1), row 0 at the bottom.
struct TexelRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] long long area() const {
    return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0);
  }
  bool operator==(const TexelRect&) const = default;
};

// RGBA8 pixels kept on the CPU so painting can edit them.
class Texture : public Handled {
 public:
  static constexpr int kMaxSize = 16384;

  Texture() = default;
  Texture(int width, int height, glm::u8vec4 fill = glm::u8vec4(0));

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] bool empty() const { return width_ == 0 || height_ == 0; }

  // A new size clears the pixels to transparent black; the same size keeps them.
  void resize(int width, int height);
  // Takes width × height × 4 bytes, bottom row first.
  void assign(int width, int height, std::vector<std::uint8_t> rgba);
  void fill(glm::u8vec4 color);

  // Bottom row first, 4 bytes per texel, rows packed.
  [[nodiscard]] std::span<const std::uint8_t> pixels() const { return pixels_; }
  // Marks the texture changed; call again (or mark_dirty) in each frame you write through it.
  [[nodiscard]] std::span<std::uint8_t> edit_pixels();
  // The same for a write that stays inside `changed` (clamped to the texture): the renderer
  // then sends only the changed part, not the whole texture, to the GPU.
  [[nodiscard]] std::span<std::uint8_t> edit_pixels(TexelRect changed);
  void mark_dirty() { whole_version_ = ++version_; }

  [[nodiscard]] glm::u8vec4 pixel(int x, int y) const;
  void set_pixel(int x, int y, glm::u8vec4 color);

  [[nodiscard]] TextureFilter filter() const { return filter_; }
  void set_filter(TextureFilter filter);
  [[nodiscard]] TextureWrap wrap() const { return wrap_; }
  void set_wrap(TextureWrap wrap);

  // Bumped by every change; the renderer re-uploads when it differs from what it sent.
  [[nodiscard]] std::uint64_t version() const { return version_; }
  // One rectangle holding every change made after `version` (empty when there is none), or
  // nothing when one of them may lie outside any rectangle: a whole-texture change, or one
  // older than this texture still remembers.
  [[nodiscard]] std::optional<TexelRect> changed_since(std::uint64_t version) const;

  // A private copy with a handle of its own.
  [[nodiscard]] std::shared_ptr<Texture> copy() const { return std::make_shared<Texture>(*this); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  TextureFilter filter_ = TextureFilter::Bilinear;
  TextureWrap wrap_ = TextureWrap::Clamp;
  std::uint64_t version_ = 1;
  // The last change not confined to a rectangle, and the recent rectangle edits after it,
  // oldest first; when full, the oldest two merge, so every edit stays covered.
  std::uint64_t whole_version_ = 1;
  struct RectEdit {
    std::uint64_t version = 0;
    TexelRect rect;
  };
  static constexpr int kRectEdits = 16;
  std::array<RectEdit, kRectEdits> rect_edits_{};
  int rect_edit_count_ = 0;
};

// ---- Picture (a sprite) -----------------------------------------------------------------

// A rectangle in texture pixels, origin at the bottom left.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Part of a shared texture with a pivot (0..1 within the rect). UI images ignore the pivot.
class Picture : public Handled {
 public:
  // The whole texture, pivot at its centre.
  explicit Picture(std::shared_ptr<Texture> texture);
  Picture(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot);

  [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
  [[nodiscard]] Rect rect() const { return rect_; }
  [[nodiscard]] glm::vec2 pivot() const { return pivot_; }
  // The rect in 0..1 texture coordinates (all zero without a texture).
  [[nodiscard]] Rect uv_rect() const;

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  glm::vec2 pivot_{0.5f};
};

// ---- Mesh ------------------------------------------------------------------------------

enum class IndexFormat { UInt16, UInt32 };

// Triangles over per-vertex attributes. Optional lists are empty or one entry per vertex.
class Mesh : public Handled {
 public:
  static constexpr int kMaxBoneInfluences = 4;

  Mesh() = default;

  [[nodiscard]] const std::vector<glm::vec3>& positions() const { return positions_; }
  [[nodiscard]] const std::vector<glm::vec3>& normals() const { return normals_; }
  [[nodiscard]] const std::vector<glm::vec2>& uvs() const { return uvs_; }
  [[nodiscard]] const std::vector<glm::vec4>& colors() const { return colors_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
  [[nodiscard]] const std::vector<glm::u8vec4>& bone_indices() const { return bone_indices_; }
  [[nodiscard]] const std::vector<glm::vec4>& bone_weights() const { return bone_weights_; }

  void set_positions(std::vector<glm::vec3> positions);
  void set_normals(std::vector<glm::vec3> normals);
  void set_uvs(std::vector<glm::vec2> uvs);
  void set_colors(std::vector<glm::vec4> colors);
  // Three per triangle.
  void set_indices(std::vector<std::uint32_t> indices);
  // Up to four bones per vertex; weights are normalised when skinning, all-zero means unbound.
  void set_bones(std::vector<glm::u8vec4> indices, std::vector<glm::vec4> weights);
  void clear();

  [[nodiscard]] std::size_t vertex_count() const { return positions_.size(); }
  [[nodiscard]] std::size_t triangle_count() const { return indices_.size() / 3; }
  [[nodiscard]] bool skinned() const { return !bone_indices_.empty(); }
  // One more than the highest bone index used (0 when unskinned).
  [[nodiscard]] int bone_count() const { return bone_count_; }
  // 16-bit while every vertex is reachable with 16 bits, else 32-bit.
  [[nodiscard]] IndexFormat index_format() const;

  // Area-weighted face normals; vertices are not merged, so UV seams keep hard normals.
  void recalculate_normals();
  [[nodiscard]] Bounds bounds() const { return bounds_; }

  // Empty when the mesh can be drawn, else what is wrong with it.
  [[nodiscard]] std::string validate() const;

  [[nodiscard]] std::uint64_t version() const { return version_; }
  [[nodiscard]] std::shared_ptr<Mesh> copy() const { return std::make_shared<Mesh>(*this); }

 private:
  void changed() { ++version_; }

  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<std::uint32_t> indices_;
  std::vector<glm::u8vec4> bone_indices_;
  std::vector<glm::vec4> bone_weights_;
  Bounds bounds_;
  int bone_count_ = 0;
  std::uint64_t version_ = 1;
};

// The mesh posed by bone matrices (each maps a bind-pose point of the mesh's local space to
// its posed point in that space): same triangles, uvs and colours, no bone data. This is the
// same blend the renderer draws, so a bake matches the screen.
[[nodiscard]] std::shared_ptr<Mesh> bake_pose(const Mesh& mesh, std::span<const glm::mat4> bones);

// ---- Material --------------------------------------------------------------------------

enum class ShaderKind {
  ToonLit,      // opaque, two-tone light ramp
  Unlit,        // opaque, colour × texture × vertex colour
  UI,           // submission order, no depth test, alpha blended
  Transparent,  // toon ramp, alpha blended after the opaque items, depth tested, no depth write
};

// Float properties the shaders read; any other name is stored and has no effect.
namespace material_property {
// Light term (0 facing away from the light .. 1 facing it) above which the lit colour shows.
// 0.5 puts the edge at the geometric terminator; below 0 everything is lit (an unlit look).
inline constexpr std::string_view kRampThreshold = "_RampThreshold";
// Half width of the soft edge between lit and shadow, in light-term units.
inline constexpr std::string_view kRampSmooth = "_RampSmooth";
// Fragments whose alpha is below this are discarded (0 keeps all).
inline constexpr std::string_view kCutoff = "_Cutoff";
}  // namespace material_property

class Material : public Handled {
 public:
  explicit Material(ShaderKind kind = ShaderKind::ToonLit, glm::vec4 color = glm::vec4(1.0f));

  [[nodiscard]] ShaderKind kind() const { return kind_; }
  void set_kind(ShaderKind kind) { kind_ = kind; }
  [[nodiscard]] glm::vec4 color() const { return color_; }
  void set_color(glm::vec4 color) { color_ = color; }
  // May be null: then the texture is plain white.
  [[nodiscard]] const std::shared_ptr<Texture>& main_texture() const { return main_texture_; }
  void set_main_texture(std::shared_ptr<Texture> texture) { main_texture_ = std::move(texture); }
  // Both sides drawn and lit from the side seen (leaves, cards, the inside of a tub).
  [[nodiscard]] bool double_sided() const { return double_sided_; }
  void set_double_sided(bool on) { double_sided_ = on; }
  // Turned to face the camera: the mesh's x and y lie along the screen's right and up and its
  // z points at the camera, scaled by the object's scale; only the object's place and size
  // count. A sprite in four vertices stands in for a round body made of hundreds.
  [[nodiscard]] bool billboard() const { return billboard_; }
  void set_billboard(bool on) { billboard_ = on; }

  void set_float(std::string_view name, float value);
  // The stored value, or fallback for a name never set.
  [[nodiscard]] float get_float(std::string_view name, float fallback = 0.0f) const;
  [[nodiscard]] bool has_float(std::string_view name) const;

  // A private copy sharing the texture.
  [[nodiscard]] std::shared_ptr<Material> copy() const { return std::make_shared<Material>(*this); }

 private:
  ShaderKind kind_;
  glm::vec4 color_;
  std::shared_ptr<Texture> main_texture_;
  bool double_sided_ = false;
  bool billboard_ = false;
  std::vector<std::pair<std::string, float>> floats_;  // a handful per material
};

// ---- Off-screen target -------------------------------------------------------------------

// An RGBA8 colour image with a 24-bit depth buffer that a camera can render into once.
class RenderTarget : public Handled {
 public:
  RenderTarget(int width, int height);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

 private:
  int width_;
  int height_;
};

}  // namespace salon
