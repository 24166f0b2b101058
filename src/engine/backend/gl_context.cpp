/*
 * Brings up an SDL window with an OpenGL ES context and carries each frame from scene to screen to
 * window. The scene is drawn into whichever buffer scene_framebuffer names, resolve_scene brings
 * it into the screen where the two differ, and present shows the screen. The screen's size, the
 * scene's scale and the window's pixel size decide which buffers exist, so a change to one of them
 * is followed by remaking the buffers that depend on it. GL work here expects this context to be
 * current.
 */
#include "engine/backend/gl_context.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace salon::engine {
namespace {

constexpr glm::ivec2 kHeadlessWindowSize{16, 16};  // never shown; frames go to the screen

// A window that shows the whole screen at its aspect inside 90% of the desktop.
glm::ivec2 fitted_window_size(glm::ivec2 screen) {
  SDL_Rect usable{0, 0, 1280, 720};
  SDL_GetDisplayUsableBounds(0, &usable);
  // The 1.0 keeps a small screen from being enlarged. A 1080x1920 screen on a 1920x1080 desktop
  // takes the smaller of 1.6 and 0.50625, giving a window of about 546x972.
  const float scale = std::min({0.9f * static_cast<float>(usable.w) / screen.x,
                                0.9f * static_cast<float>(usable.h) / screen.y, 1.0f});
  return glm::max(glm::ivec2(glm::vec2(screen) * scale), glm::ivec2(1));
}

}  // namespace

// The pointer leads to a member flag and serves only as a non-null token for unique_ptr; nothing
// is freed.
void GlContext::VideoRelease::operator()(bool* /*started*/) const {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
void GlContext::WindowRelease::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void GlContext::ContextRelease::operator()(void* context) const {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

std::unique_ptr<GlContext> GlContext::create(const GlContextOptions& options, std::string* error) {
  std::unique_ptr<GlContext> context(new GlContext());
  std::string why;
  // When open fails midway, dropping the object releases just the stages that were reached,
  // because a deleter runs only for a handle that was set.
  if (!context->open(options, why)) {
    log::error("graphics: " + why);
    if (error) *error = why;
    return nullptr;
  }
  return context;
}

bool GlContext::open(const GlContextOptions& options, std::string& error) {
  if (options.screen_size.x <= 0 || options.screen_size.y <= 0) {
    error = "the screen size must be positive on both axes";
    return false;
  }
  headless_ = options.headless;
  // Without a display SDL would try X11; the offscreen driver runs Mesa's EGL with none.
  if (headless_ && std::getenv("SDL_VIDEODRIVER") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Same path as the phone: an ES context through EGL.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError() +
            (headless_ ? "" : " (no display? run headless with --headless)");
    return false;
  }
  // Set only after SDL has started, so a failed start is not answered with a quit.
  video_.reset(&video_flag_);

  // SDL picks the window's pixel format from these, so they must be set before the window is
  // created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  const glm::ivec2 size = headless_ ? kHeadlessWindowSize : fitted_window_size(options.screen_size);
  const Uint32 flags =
      SDL_WINDOW_OPENGL |
      (headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  gl_.reset(SDL_GL_CreateContext(window_.get()));
  if (!gl_) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError() +
            " (is Mesa's libgl1-mesa-dri installed?)";
    return false;
  }
  if (SDL_GL_MakeCurrent(window_.get(), gl_.get()) != 0) {
    error = std::string("cannot make the GL context current: ") + SDL_GetError();
    return false;
  }
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Comparing 11 characters accepts any 3.x version, such as "OpenGL ES 3.2", and turns down ES 2
  // and desktop GL.
  if (version == nullptr || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    error = std::string("needs OpenGL ES 3.0 or later, got ") + (version ? version : "nothing");
    return false;
  }
  // Vsync is a wish: some drivers (the offscreen one) cannot do it, which is fine.
  SDL_GL_SetSwapInterval(options.vsync && !headless_ ? 1 : 0);
  // The interval is read back because the driver may have refused the one asked for.
  swap_may_wait_ = !headless_ && SDL_GL_GetSwapInterval() != 0 && !software_renderer();
#ifndef __EMSCRIPTEN__
  present_by_surface_ = !headless_ && software_renderer();
#endif

  samples_wanted_ = options.samples;
  if (samples_wanted_ == GlContextOptions::kAutoSamples)
    samples_wanted_ = software_renderer() ? 0 : 4;
  window_may_be_screen_ = !headless_ && window_depth_bits() >= 24;
  screen_size_ = options.screen_size;
  // Must come before place_screen, which lets the window be the screen only if no multisampled
  // scene buffer exists.
  make_scene_buffer();
  if (!place_screen(error)) {
    error = "cannot make the screen: " + error;
    return false;
  }
  return true;
}

bool GlContext::window_can_be_screen() const {
  // The browser's canvas is left alone: its page composites it in ways of its own.
#ifndef __EMSCRIPTEN__
  return window_may_be_screen_ && !scene_.valid() && drawable_size() == screen_size_;
#else
  return false;
#endif
}

bool GlContext::place_screen(std::string& error) {
  if (window_can_be_screen()) {
    screen_ = Framebuffer{};
    screen_is_window_ = true;
    return true;
  }
  // Already false if the allocation below fails, which is why set_screen_size saves the old value
  // and restores it.
  screen_is_window_ = false;
  if (screen_.valid() && screen_.width() == screen_size_.x && screen_.height() == screen_size_.y)
    return true;
  Framebuffer made = Framebuffer::create(screen_size_.x, screen_size_.y, error);
  if (!made.valid()) return false;
  screen_ = std::move(made);
  return true;
}

void GlContext::follow_window() {
  // Nothing is remade unless the answer has changed, for instance when a resize makes the drawable
  // match the screen or stop matching it.
  if (headless_ || screen_is_window_ == window_can_be_screen()) return;
  std::string error;
  if (!place_screen(error)) log::error("graphics: cannot make the screen: " + error);
}

int GlContext::window_depth_bits() {
  GLint bits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The default framebuffer's depth is named GL_DEPTH, not GL_DEPTH_ATTACHMENT, so framebuffer 0
  // has to be bound first. If the query fails, bits stays 0 and the window is not used as the
  // screen.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  while (glGetError() != GL_NO_ERROR) {
  }
  return bits;
}

bool GlContext::software_renderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // An unknown renderer counts as a GPU.
  if (name == nullptr) return false;
  const std::string renderer(name);
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (renderer.find(soft) != std::string::npos) return true;
  return false;
}

void GlContext::make_scene_buffer() {
  // The old buffer goes before the new one is allocated, so the two never take up memory together.
  scene_ = Framebuffer{};
  if (samples_wanted_ < 2) return;
  std::string why;
  scene_ = Framebuffer::create_multisampled(screen_size_.x, screen_size_.y, samples_wanted_, why);
  if (!scene_.valid()) {
    log::warn("graphics: the scene is drawn without multisampling: " + why);
    samples_wanted_ = 0;  // said once; a later resize does not try again
  }
}

void GlContext::set_scene_scale(float scale) {
  scale = std::clamp(scale, 0.0f, 1.0f);
  // Zero and below mean full size here, and after one failed allocation every request does.
  if (scale <= 0.0f || scaling_failed_) scale = 1.0f;
  scene_scale_ = scale;
  make_scaled_buffer();
}

void GlContext::make_scaled_buffer() {
  if (!scaled()) {
    scaled_ = Framebuffer{};
    return;
  }
  // Exactly the scene's size, so the stretch's linear filter finds the scene's own edge texels
  // at the borders (a larger buffer would blend in whatever lies beyond them).
  const glm::ivec2 size = scene_size();
  // A scale change too small to alter the rounded size keeps the buffer.
  if (scaled_.valid() && scaled_.width() == size.x && scaled_.height() == size.y) return;
  std::string why;
  scaled_ = Framebuffer::create(size.x, size.y, why);
  if (!scaled_.valid()) {
    log::warn("graphics: the scene is drawn at the screen's size: " + why);
    scaling_failed_ = true;
    // This makes scaled() false, so scene_framebuffer and resolve_scene stop using the empty
    // buffer at once.
    scene_scale_ = 1.0f;
  }
}

glm::ivec2 GlContext::scene_size() const {
  const glm::ivec2 screen = screen_size();
  if (!scaled()) return screen;
  // A 1080x1920 screen at 0.75 gives 810x1440. The lower bound keeps a tiny scale from rounding to
  // an empty buffer.
  return glm::clamp(glm::ivec2(glm::round(glm::vec2(screen) * scene_scale_)), glm::ivec2(1),
                    screen);
}

void GlContext::resolve_scene() {
  if (!scene_.valid() && !scaled()) return;
  const glm::ivec2 size = scene_size();
  // Blits are cut to the scissor box, so one left over from drawing would crop the scene.
  glDisable(GL_SCISSOR_TEST);
  if (scene_.valid()) {
    // A multisampled image resolves only into a rectangle of its own size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled() ? scaled_.id() : screen_framebuffer());
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // With multisampling this is the second of two steps: at scale 0.5 the scene's 540x960 pixels
  // were resolved into scaled_ above and are now stretched to 1080x1920. Without it the scene was
  // drawn into scaled_ directly.
  if (scaled()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_framebuffer());
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, screen_size_.x, screen_size_.y,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlContext::~GlContext() {
  // The members delete their GL names after this body, and deletion acts on the current context,
  // which might be another one by then.
  if (gl_) make_current();
}

bool GlContext::set_screen_size(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) {
    log::error("graphics: the screen size must be positive on both axes");
    return false;
  }
  if (size == screen_size()) {
    follow_window();  // the window may have changed around the same screen
    return true;
  }
  const glm::ivec2 old_size = screen_size_;
  // Moved aside rather than released, so that a failed resize can put it back.
  Framebuffer old_screen = std::move(screen_);
  const bool was_window = screen_is_window_;
  screen_size_ = size;
  std::string error;
  if (!place_screen(error)) {
    log::error("graphics: cannot resize the screen: " + error);
    screen_size_ = old_size;
    screen_ = std::move(old_screen);
    screen_is_window_ = was_window;
    return false;
  }
  // Scene buffers are remade only once the new screen exists; until then they still fit the old
  // size.
  make_scene_buffer();
  make_scaled_buffer();
  // A multisampled buffer made, or lost, changes where the screen may live.
  follow_window();
  return true;
}

glm::ivec2 GlContext::drawable_size() const {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(window_.get(), &size.x, &size.y);
  return size;
}

glm::vec4 GlContext::fitted_screen_rect() const {
  const glm::vec2 window(drawable_size());
  const glm::vec2 screen(screen_size());
  // The tighter axis decides. A 1080x1920 screen in a 1920x1080 window gets scale 0.5625, so it is
  // shown at 607.5x1080 with 656.25 pixels free on either side.
  const float scale = std::min(window.x / screen.x, window.y / screen.y);
  const glm::vec2 shown = screen * scale;
  const glm::vec2 offset = (window - shown) * 0.5f;
  return {offset, shown};
}

glm::ivec4 GlContext::screen_rect_in_window() const {
  // Blits need whole pixels: the example in fitted_screen_rect becomes x 656, width 608.
  return glm::ivec4(glm::round(fitted_screen_rect()));
}

glm::vec2 GlContext::window_to_screen(glm::vec2 window_point) const {
  glm::ivec2 window_size{1};
  SDL_GetWindowSize(window_.get(), &window_size.x, &window_size.y);
  const glm::vec2 drawable(drawable_size());
  // Window coordinates to drawable pixels (they differ on high-density displays), y up.
  const glm::vec2 density = drawable / glm::max(glm::vec2(window_size), glm::vec2(1.0f));
  const glm::vec2 pixel{window_point.x * density.x, drawable.y - window_point.y * density.y};
  // The unrounded rect: the mapping needs no whole pixels.
  const glm::vec4 rect = fitted_screen_rect();
  // The floor avoids dividing by zero when the drawable is empty.
  const glm::vec2 scale = glm::vec2(screen_size()) / glm::max(glm::vec2(rect.z, rect.w), 1e-6f);
  // Points on the bars are not clamped, so they land below 0 or beyond the screen's size, and
  // callers can tell them apart.
  return (pixel - glm::vec2(rect.x, rect.y)) * scale;
}

void GlContext::make_current() { SDL_GL_MakeCurrent(window_.get(), gl_.get()); }

void GlContext::present() {
  if (headless_) {
    // No swap follows here to submit the queued commands. last_swap_ms_ is left as it was.
    glFlush();
    return;
  }
  if (!screen_is_window_) {
    const glm::ivec2 window = drawable_size();
    const glm::ivec4 rect = screen_rect_in_window();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    glDisable(GL_SCISSOR_TEST);
    // A colour mask left by earlier drawing would keep channels out of the clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The letterbox bars, where the screen leaves any: a software GPU pays for every pixel.
    if (rect != glm::ivec4(0, 0, window.x, window.y)) {
      glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.id());
    glBlitFramebuffer(0, 0, screen_.width(), screen_.height(), rect.x, rect.y, rect.x + rect.z,
                      rect.y + rect.w, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
  // Timing starts after the blit calls, so it covers just the swap or the hand-over.
  const Uint64 before = SDL_GetPerformanceCounter();
  // The swap also serves as the fallback when show returns false.
  if (!present_by_surface_ || !surface_.show(window_.get(), drawable_size()))
    SDL_GL_SwapWindow(window_.get());
  last_swap_ms_ = static_cast<double>(SDL_GetPerformanceCounter() - before) * 1000.0 /
                  static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace salon::engine
