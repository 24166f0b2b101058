/*
 * Builds the GL objects behind an off-screen drawing target. Both factories note the framebuffer
 * bound by the caller, allocate and attach colour and depth storage, then pass through finish,
 * which clears the new image, restores that binding and reports an incomplete result as an error.
 * Callers then get an empty Framebuffer instead of a half-made one. A GL context must be current
 * for all of this.
 */
#include "engine/backend/framebuffer.h"

#include <algorithm>
#include <cstdio>

namespace salon::engine {

namespace {

// Clears the framebuffer just bound to opaque black and binds `previous` again; false, with the
// reason, when it is incomplete.
bool finish(int width, int height, GLint previous, std::string& error) {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    // Start opaque black rather than undefined memory.
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Done on success and failure alike, so the caller's binding survives both. The viewport and
  // clear values set above are not put back.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    char text[96];
    std::snprintf(text, sizeof text, "framebuffer of %dx%d is incomplete (status 0x%04x)", width,
                  height, static_cast<unsigned>(status));
    error = text;
    return false;
  }
  return true;
}

// An RGBA8 texture of fixed size, filtered linearly and clamped, left unbound.
GlTexture color_texture(int width, int height) {
  GlTexture color = make_texture();
  glBindTexture(GL_TEXTURE_2D, color.get());
  // Immutable storage: its size cannot change later, so another size needs a new texture.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return color;
}

}  // namespace

GlTexture Framebuffer::take_color() {
  GlTexture drawn = std::move(color_);
  // The replacement has the same size, so the depth buffer still fits. It is not cleared here, and
  // its contents are undefined until something clears or draws it.
  color_ = color_texture(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return drawn;
}

int Framebuffer::max_samples() {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // What RGBA8 in particular allows may be less than the overall limit.
  GLint counts = 0;
  glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &counts);
  if (counts > 0) {
    GLint best = 0;
    glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, 1, &best);  // largest first
    // With an overall limit of 8 but 4 as the best for RGBA8, the answer is 4.
    most = std::min(most, best);
  }
  // Drains errors a driver may raise for these queries, so that a later check does not blame
  // unrelated calls.
  while (glGetError() != GL_NO_ERROR) {
  }
  // A single sample is no multisampling, so it is reported as 0.
  return most > 1 ? most : 0;
}

Framebuffer Framebuffer::create_multisampled(int width, int height, int samples,
                                             std::string& error) {
  const int most = max_samples();
  if (samples < 2 || most < 2) {
    error = "no multisampling here";
    return Framebuffer{};
  }
  Framebuffer fb;
  fb.width_ = width;
  fb.height_ = height;
  // A request above the limit is lowered, not refused: 8 where 4 is the most makes a buffer with
  // 4.
  fb.samples_ = std::min(samples, most);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  fb.color_samples_ = make_renderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, fb.color_samples_.get());
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, fb.samples_, GL_RGBA8, width, height);
  fb.depth_ = make_renderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, fb.depth_.get());
  // Colour and depth must have the same sample count, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, fb.samples_, GL_DEPTH_COMPONENT24, width,
                                   height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  fb.framebuffer_ = make_framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, fb.framebuffer_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            fb.color_samples_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb.depth_.get());
  if (!finish(width, height, previous, error)) return Framebuffer{};
  return fb;
}

Framebuffer Framebuffer::create(int width, int height, std::string& error) {
  Framebuffer fb;
  fb.width_ = width;
  fb.height_ = height;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

  fb.color_ = color_texture(width, height);

  fb.depth_ = make_renderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, fb.depth_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);

  fb.framebuffer_ = make_framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, fb.framebuffer_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.color_.get(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb.depth_.get());
  if (!finish(width, height, previous, error)) return Framebuffer{};
  return fb;
}

}  // namespace salon::engine
