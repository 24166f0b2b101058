/*
 * Keeps an RGBA image in memory, four bytes a texel, and records what changed so that a copy can
 * be brought up to date. Most edits mark the whole texture dirty; edit_pixels with a rectangle
 * logs just that rectangle under a new version. A reader remembers the version it last copied and
 * passes it to changed_since.
 */
#include <algorithm>
#include <cstring>

#include "platform/assert.h"
#include "platform/rendering.h"

namespace salon {
namespace {

void check_size(int width, int height) {
  SALON_ASSERT(
      width >= 0 && height >= 0 && width <= Texture::kMaxSize && height <= Texture::kMaxSize,
      "texture sizes run from 0 to Texture::kMaxSize on each side");
}

std::size_t byte_count(int width, int height) {
  // Widened before multiplying, so the product is not worked out in int.
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

Texture::Texture(int width, int height, glm::u8vec4 fill_color) {
  resize(width, height);  // clear already
  if (fill_color != glm::u8vec4(0)) fill(fill_color);
}

void Texture::resize(int width, int height) {
  check_size(width, height);
  // The same size keeps the pixels; a new size clears them to zero.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  pixels_.assign(byte_count(width, height), 0);
  mark_dirty();
}

void Texture::assign(int width, int height, std::vector<std::uint8_t> rgba) {
  check_size(width, height);
  SALON_ASSERT(rgba.size() == byte_count(width, height),
               "Texture::assign takes exactly width * height * 4 bytes");
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  mark_dirty();
}

void Texture::fill(glm::u8vec4 color) {
  // Whole texels at a time: photo-sized textures are filled while the game runs.
  std::uint32_t texel;
  const std::uint8_t bytes[4] = {color.x, color.y, color.z, color.w};
  std::memcpy(&texel, bytes, 4);
  const std::size_t count = pixels_.size() / 4;
  for (std::size_t i = 0; i < count; ++i) std::memcpy(pixels_.data() + i * 4, &texel, 4);
  mark_dirty();
}

std::span<std::uint8_t> Texture::edit_pixels() {
  // Marked when the span is handed out, not when it is written, so ask for it again before each
  // later round of edits.
  mark_dirty();
  return pixels_;
}

std::span<std::uint8_t> Texture::edit_pixels(TexelRect changed) {
  // Clipped to the texture, with x1 and y1 exclusive. The span returned still covers the whole
  // texture, but writes outside the rectangle are not recorded.
  changed = {std::max(changed.x0, 0), std::max(changed.y0, 0), std::min(changed.x1, width_),
             std::min(changed.y1, height_)};
  if (changed.empty()) return pixels_;
  ++version_;
  if (rect_edit_count_ == kRectEdits) {
    // The oldest two become one that covers both, under the newer one's version.
    RectEdit& merged = rect_edits_[1];
    const TexelRect& a = rect_edits_[0].rect;
    merged.rect = {std::min(a.x0, merged.rect.x0), std::min(a.y0, merged.rect.y0),
                   std::max(a.x1, merged.rect.x1), std::max(a.y1, merged.rect.y1)};
    // Shifts the list down over the oldest entry. Merging {0,0,4,4} at version 5 with {10,2,12,6}
    // at version 6 leaves {0,0,12,6} at 6: a reader at 5 copies too much, never too little.
    std::move(rect_edits_.begin() + 1, rect_edits_.end(), rect_edits_.begin());
    --rect_edit_count_;
  }
  rect_edits_[static_cast<std::size_t>(rect_edit_count_++)] = {version_, changed};
  return pixels_;
}

std::optional<TexelRect> Texture::changed_since(std::uint64_t version) const {
  // No value means copy everything; an empty rectangle means nothing changed since that version.
  if (version < whole_version_) return std::nullopt;
  TexelRect changed;
  for (int i = 0; i < rect_edit_count_; ++i) {
    const RectEdit& edit = rect_edits_[static_cast<std::size_t>(i)];
    if (edit.version <= version) continue;
    changed =
        changed.empty()
            ? edit.rect
            : TexelRect{std::min(changed.x0, edit.rect.x0), std::min(changed.y0, edit.rect.y0),
                        std::max(changed.x1, edit.rect.x1), std::max(changed.y1, edit.rect.y1)};
  }
  return changed;
}

glm::u8vec4 Texture::pixel(int x, int y) const {
  SALON_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_,
               "Texture::pixel outside the texture; clamp the coordinates first");
  // Rows are packed without padding: x 3, y 2 in a texture 10 wide is texel 23, byte 92.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::set_pixel(int x, int y, glm::u8vec4 color) {
  SALON_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_,
               "Texture::set_pixel outside the texture; clamp the coordinates first");
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = color.x;
  p[1] = color.y;
  p[2] = color.z;
  p[3] = color.w;
  mark_dirty();
}

void Texture::set_filter(TextureFilter filter) {
  if (filter == filter_) return;
  filter_ = filter;
  mark_dirty();
}

void Texture::set_wrap(TextureWrap wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  mark_dirty();
}

}  // namespace salon
