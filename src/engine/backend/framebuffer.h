#pragma once
// An off-screen RGBA8 colour texture with a 24-bit depth buffer, bound as one framebuffer; or,
// multisampled, both as renderbuffers, to be resolved into a plain one with a blit.

#include <string>

#include "engine/backend/gl_objects.h"

namespace salon::engine {

class Framebuffer {
 public:
  Framebuffer() = default;
  // Empty on failure, with the reason in error.
  [[nodiscard]] static Framebuffer create(int width, int height, std::string& error);
  // With `samples` samples a pixel (at least 2, at most what the driver allows).
  [[nodiscard]] static Framebuffer create_multisampled(int width, int height, int samples,
                                                       std::string& error);
  // The most samples a pixel a multisampled framebuffer may have here (0 without any).
  [[nodiscard]] static int max_samples();

  [[nodiscard]] bool valid() const { return static_cast<bool>(framebuffer_); }
  [[nodiscard]] GLuint id() const { return framebuffer_.get(); }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] int samples() const { return samples_; }  // 0 when not multisampled
  // The colour texture as drawn so far, for another owner to sample; a fresh one takes its
  // place. Not for a multisampled framebuffer. Binds the framebuffer, then none.
  [[nodiscard]] GlTexture take_color();

 private:
  GlFramebuffer framebuffer_;
  GlTexture color_;
  GlRenderbuffer color_samples_;
  GlRenderbuffer depth_;
  int width_ = 0;
  int height_ = 0;
  int samples_ = 0;
};

}  // namespace salon::engine
