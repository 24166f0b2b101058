#pragma once
// An off-screen RGBA8 colour texture with a 24-bit depth buffer, bound as one framebuffer.

#include <string>

#include "engine/backend/gl_objects.h"

namespace salon::engine {

class Framebuffer {
 public:
  Framebuffer() = default;
  // Empty on failure, with the reason in error.
  [[nodiscard]] static Framebuffer create(int width, int height, std::string& error);

  [[nodiscard]] bool valid() const { return static_cast<bool>(framebuffer_); }
  [[nodiscard]] GLuint id() const { return framebuffer_.get(); }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

 private:
  GlFramebuffer framebuffer_;
  GlTexture color_;
  GlRenderbuffer depth_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace salon::engine
