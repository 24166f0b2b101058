/*
 * Pairs a texture with a pixel rect, the whole texture unless one is given, and converts it to
 * texture coordinates on request.
 */
#include "platform/assert.h"
#include "platform/rendering.h"

namespace salon {

Picture::Picture(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
  // Measured once: rect_ keeps this size if the texture is resized later.
  if (texture_)
    rect_ = Rect{0.0f, 0.0f, static_cast<float>(texture_->width()),
                 static_cast<float>(texture_->height())};
}

Picture::Picture(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
  SALON_ASSERT(rect.width >= 0.0f && rect.height >= 0.0f,
               "a picture's rect needs a non-negative width and height");
}

Rect Picture::uv_rect() const {
  if (!texture_ || texture_->empty()) return Rect{};
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  // On a 128x64 texture, a 64x32 rect at (32, 16) gives (0.25, 0.25, 0.5, 0.5); unclamped, so a
  // rect past the edge exceeds 1.
  return Rect{rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace salon
