/*
 * Records a render target's checked size; the renderer's cache supplies the framebuffer.
 */
#include "platform/assert.h"
#include "platform/rendering.h"

namespace salon {

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
  // Texture's limit applies because read_pixels() resizes a texture to this size.
  SALON_ASSERT(width > 0 && height > 0 && width <= Texture::kMaxSize && height <= Texture::kMaxSize,
               "a render target needs 1..Texture::kMaxSize pixels on each side");
}

}  // namespace salon
