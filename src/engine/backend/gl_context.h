#pragma once
// Owns SDL's video subsystem, one window and its OpenGL ES 3.0 context, and the game's screen:
// an off-screen framebuffer of exactly the screen's pixel size that every frame draws into.
// Headless runs never show it; a window run scales it to fit the window when presenting, or,
// where the window has exactly the screen's pixels, draws into the window itself.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/backend/framebuffer.h"
#include "engine/backend/surface_present.h"

struct SDL_Window;

namespace salon::engine {

struct GlContextOptions {
  glm::ivec2 screen_size{1080, 1920};  // the game's screen, in pixels
  bool headless = false;               // SDL's offscreen driver, no window shown
  bool vsync = true;
  // Camera renders (photos) drawn on a second context on a worker thread, where the driver
  // allows it; else on the main thread.
  bool photo_thread = true;
  // Samples a pixel for the 3D scene (its edges and the shadow's step), where the driver has
  // multisampling; below 2 the scene is drawn straight into the screen. kAutoSamples: 4 on a
  // GPU, none on a software rasteriser, where it would double every frame's cost.
  static constexpr int kAutoSamples = -1;
  int samples = 0;
  // The 3D scene's share of the screen on each side: kSceneScaleAuto follows what the frames
  // cost (full size down to half, see SceneScaler); kSceneScaleOnGpu does so on a GPU and
  // holds the full size on a software rasteriser, whose linear stretch of the screen costs
  // about what the smaller scene saves; a value from 0.5 to 1 holds it (1: off). Photos and
  // camera renders always draw at their own size.
  static constexpr float kSceneScaleAuto = 0.0f;
  static constexpr float kSceneScaleOnGpu = -1.0f;
  float scene_scale = 1.0f;
  std::string title = "Salon";
};

class GlContext {
 public:
  // Null on failure; the reason is logged and, when error is given, stored there.
  [[nodiscard]] static std::unique_ptr<GlContext> create(const GlContextOptions& options,
                                                         std::string* error = nullptr);
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  [[nodiscard]] bool headless() const { return headless_; }
  [[nodiscard]] glm::ivec2 screen_size() const { return screen_size_; }
  // Reallocates the screen (its image is lost). False, keeping the old one, on failure.
  [[nodiscard]] bool set_screen_size(glm::ivec2 size);
  // The window's framebuffer (0) while the screen is the window, else the screen's own.
  [[nodiscard]] GLuint screen_framebuffer() const { return screen_is_window_ ? 0 : screen_.id(); }
  // Whether frames draw straight into the window: a window run whose drawable has exactly the
  // screen's pixels, depth enough for the scene, and no multisampled scene buffer (whose
  // resolve wants a framebuffer of its own format). It saves a copy of every pixel a frame,
  // but the image does not outlive present(): the window's buffer is undefined after a swap.
  [[nodiscard]] bool screen_is_window() const { return screen_is_window_; }
  // Checks that the window still matches the screen (a resize the screen has not followed
  // yet), making the screen's own framebuffer when it no longer does.
  void follow_window();
  // Where the 3D scene is drawn, into its lower left scene_size() pixels: a multisampled
  // framebuffer of the screen's size where one was asked for and could be made, else a plain
  // one of the scene's size while it is scaled down, else the screen itself.
  [[nodiscard]] GLuint scene_framebuffer() const {
    if (scene_.valid()) return scene_.id();
    return scaled() ? scaled_.id() : screen_.id();
  }
  [[nodiscard]] int scene_samples() const { return scene_.samples(); }
  // The scene's share of the screen on each side, from 1 (the screen's own pixels) down; from
  // the next scene drawn on. A new size makes a new buffer, so it should change seldom. A
  // driver that cannot make the buffer keeps 1 (told once).
  void set_scene_scale(float scale);
  [[nodiscard]] float scene_scale() const { return scene_scale_; }
  // The pixels the scene is drawn at: the screen's, scaled and rounded.
  [[nodiscard]] glm::ivec2 scene_size() const;
  // What the scene drew, resolved into the screen (multisampled, then stretched over it with a
  // linear filter where it was scaled down); nothing to do when it was drawn there.
  void resolve_scene();

  // The window's own framebuffer, in pixels (tiny when headless).
  [[nodiscard]] glm::ivec2 drawable_size() const;
  // Where the screen lands in the window's framebuffer: x, y, width, height in pixels.
  [[nodiscard]] glm::ivec4 screen_rect_in_window() const;
  // A point in SDL window coordinates (origin top left) to screen pixels (origin bottom left).
  [[nodiscard]] glm::vec2 window_to_screen(glm::vec2 window_point) const;

  void make_current();
  // Window runs: scale the screen into the window (letterboxed) and swap, or on a software
  // GPU hand the pixels to the window's own image where it has one (see SurfacePresent).
  // Headless: flush.
  void present();
  // The wall time the last present() spent in the swap (or the hand-over) itself, in ms.
  [[nodiscard]] double last_swap_ms() const { return last_swap_ms_; }
  // Whether a present may wait for the display's refresh (a window with vsync on a GPU); a
  // software rasteriser's swap is its own work.
  [[nodiscard]] bool swap_may_wait() const { return swap_may_wait_; }

  [[nodiscard]] SDL_Window* window() const { return window_.get(); }
  // Whether the current context's GPU is a software rasteriser (llvmpipe and the like).
  [[nodiscard]] static bool software_renderer();

 private:
  struct VideoRelease {
    void operator()(bool* started) const;
  };
  struct WindowRelease {
    void operator()(SDL_Window* window) const;
  };
  struct ContextRelease {
    void operator()(void* context) const;
  };

  GlContext() = default;
  // The depth bits of the window's own framebuffer (of the current context).
  [[nodiscard]] static int window_depth_bits();
  [[nodiscard]] glm::vec4 fitted_screen_rect() const;
  [[nodiscard]] bool open(const GlContextOptions& options, std::string& error);

  // Declared in teardown order, last first: the screen's GL names go before the context,
  // the context before its window, the window before SDL's video subsystem.
  bool video_flag_ = true;
  std::unique_ptr<bool, VideoRelease> video_;
  std::unique_ptr<SDL_Window, WindowRelease> window_;
  std::unique_ptr<void, ContextRelease> gl_;
  // Makes the multisampled scene for the screen's size; without one on failure (told once).
  void make_scene_buffer();
  // Makes the plain scene buffer for the scene's size while it is scaled, drops it otherwise.
  void make_scaled_buffer();
  // Draws into the window where it can (screen_is_window()), else makes the screen's own
  // framebuffer; false when that fails.
  [[nodiscard]] bool place_screen(std::string& error);
  [[nodiscard]] bool window_can_be_screen() const;

  [[nodiscard]] bool scaled() const { return scene_scale_ < 1.0f; }

  glm::ivec2 screen_size_{0};
  Framebuffer screen_;  // empty while the screen is the window
  Framebuffer scene_;   // multisampled, or empty
  Framebuffer scaled_;  // plain, the scaled scene's size, while it is scaled
  int samples_wanted_ = 0;
  float scene_scale_ = 1.0f;
  bool scaling_failed_ = false;
  bool headless_ = false;
  bool screen_is_window_ = false;
  bool window_may_be_screen_ = false;  // a window with the depth the scene needs
  bool swap_may_wait_ = false;
  bool present_by_surface_ = false;  // a window on a software GPU
  SurfacePresent surface_;
  double last_swap_ms_ = 0.0;
};

}  // namespace salon::engine
