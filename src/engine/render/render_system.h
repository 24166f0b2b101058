#pragma once
// The frame's render phase: the main camera's view of the scene into the game's screen, the
// UI over it, then present. The app installs it for every run; engine tests without pictures
// run without it. Headless runs draw the screen only when something reads it
// (capture_screen); off-screen camera renders (photos) work in every run. A frame that built
// a scene draws nothing new, so the player never sees a scene before its first frame.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/gl_context.h"
#include "engine/core/frame_system.h"
#include "engine/render/photo_worker.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_scale.h"
#include "engine/render/scene_view.h"
#include "engine/render/ui_view.h"
#include "platform/camera.h"

namespace salon::engine {

class RenderSystem : public FrameSystem {
 public:
  // Opens the GL context; when that fails, ready() is false, error() says why, and the
  // system draws nothing (captures give null).
  explicit RenderSystem(const GlContextOptions& options);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The most recently installed system still alive, or null.
  [[nodiscard]] static RenderSystem* current();

  [[nodiscard]] bool ready() const { return renderer_ != nullptr; }
  [[nodiscard]] const std::string& error() const { return error_; }
  // Only when ready.
  [[nodiscard]] GlContext& context() { return *context_; }
  [[nodiscard]] Renderer& renderer() { return *renderer_; }

  void begin_frame() override;
  void scene_built() override;
  void scene_unloading() override;
  void render(bool scene_just_built) override;

  // The main view and the UI into the screen, now.
  void draw_screen();
  // See rendering::capture_screen and rendering::render_camera.
  [[nodiscard]] std::shared_ptr<Texture> capture_screen();
  // See rendering::capture_screen_async.
  bool capture_screen_async(std::function<void(const Texture*)> ready);
  [[nodiscard]] std::shared_ptr<Texture> render_camera(const Camera& camera, int width, int height);
  // See rendering::render_camera_async.
  [[nodiscard]] std::shared_ptr<Texture> render_camera_async(
      const Camera& camera, int width, int height, std::function<void(const Texture*)> ready);
  // See rendering::warm_up.
  bool warm_up(double budget_ms);
  // See rendering::upload_ahead.
  void upload_ahead(const Texture& texture);
  // Sends the GPU the textures and meshes of the scene no frame has drawn yet (hidden
  // panels, the props of later stations), for about budget_ms (at least one); true once none
  // is left. A window does this after each frame's draw, so the frame that first shows one
  // of them sends nothing.
  bool upload_hidden_assets(double budget_ms);
  // The same for the quads and label meshes of the UI not shown now (see
  // UIViewBuilder::prepare_hidden), so a panel or a count that appears sends nothing.
  bool upload_hidden_ui(double budget_ms);
  // Meshes and textures sent to the GPU while the screen was last drawn (the scene and the
  // UI): what a frame could not have had ready ahead.
  [[nodiscard]] int screen_uploads() const { return screen_uploads_; }
  // See rendering::expect_camera_renders.
  void expect_camera_renders(int width, int height);
  // Whether camera renders are drawn on the photo thread (false once it could not start).
  [[nodiscard]] bool photos_on_worker() const { return photos_ && !photos_->failed(); }
  // What sets the scene's size where it follows the frames' cost; null where it is held.
  [[nodiscard]] const SceneScaler* scene_scaler() const { return scaler_ ? &*scaler_ : nullptr; }
  // Renders whose image has not been handed over yet.
  [[nodiscard]] std::size_t captures_in_flight() const { return captures_.size(); }
  // Hands over the images that have arrived, oldest first; with wait, every one.
  void deliver_captures(bool wait);
  // Whether reading an image back waits for all the GPU work queued before it (a browser's
  // round trip to its GPU process does, and a software GPU there may be frames behind). Then
  // once an image has been copied on the GPU, the window's frames draw nothing new (the last
  // image stays up) until the GPU has done what was queued before, or for a few frames at
  // most, and the read that follows waits for nothing. Set for the browser; tests set it
  // natively.
  void set_reads_wait_for_queue(bool wait) { reads_wait_for_queue_ = wait; }
  bool finish_pending() override {
    const bool any = !captures_.empty();
    deliver_captures(true);
    return any;
  }

 private:
  void prime_new_scene();
  // The last frame's cost to the scaler, and its answer to the context.
  void follow_frame_cost();
  // The photo thread, started on first need; null when photos are drawn here.
  [[nodiscard]] PhotoWorker* photo_worker();
  // What a camera render shows until its image arrives: opaque black.
  [[nodiscard]] std::shared_ptr<Texture> photo_placeholder(int width, int height);
  // Whether an arrived image waits a frame more for the GPU to catch up (see
  // set_reads_wait_for_queue).
  [[nodiscard]] bool hold_read(int& held_frames);
  // A job's image into the capture's texture; drawn here when the worker could not.
  [[nodiscard]] bool finish_job(PhotoWorker::Job& job, Texture& image);
  // The main view and the UI into `into`, or into the screen when null.
  void draw_screen_image(const RenderTarget* into);
  // The screen's views in drawing order: the main camera's (or a black backdrop), the UI.
  // `draw` takes the view and whether it is the 3D scene.
  template <class Draw>
  void for_each_screen_view(Draw draw);
  // A target of that size no capture reads from any more, else a new one.
  [[nodiscard]] std::shared_ptr<RenderTarget> spare_target(int width, int height);

  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::string error_;
  SceneViewBuilder scene_;
  std::unique_ptr<UIViewBuilder> ui_;
  View view_;  // reused between draws
  std::shared_ptr<RenderTarget> target_;
  std::shared_ptr<RenderTarget> warm_up_target_;  // until the warm-up is done
  struct Capture {
    std::shared_ptr<RenderTarget> target;
    std::unique_ptr<PendingRead> read;  // null when the render could not be made
    std::shared_ptr<Texture> image;
    std::function<void(const Texture*)> ready;
    std::shared_ptr<PhotoWorker::Job> job;  // drawn on the photo thread instead of `read`
    int held = 0;  // frames its arrived image waited for the GPU to catch up
    // Drawn here in a later frame than the one that asked (not on top of its other work),
    // into `target`, from these lists resolved when it was asked for; then read.
    std::vector<DrawList> lists;
    std::int64_t asked_in_frame = 0;
  };
  // Draws a capture's lists into its target and starts reading it.
  void draw_lists(Capture& capture);
  std::deque<Capture> captures_;
  std::vector<std::shared_ptr<RenderTarget>> spare_targets_;  // reused by later captures
  // What upload_hidden_assets has left of the scene's textures and meshes.
  std::vector<std::weak_ptr<Texture>> hidden_textures_;
  std::vector<std::weak_ptr<Mesh>> hidden_meshes_;
  bool scene_changed_ = false;        // built since the textures were looked for
  bool hidden_uploads_wait_ = false;  // for the new scene's second frame of play
  int screen_uploads_ = 0;
  std::optional<SceneScaler> scaler_;
  glm::ivec2 scaled_screen_{0};     // the screen size the scaler was told
  std::int64_t costed_frame_ = -1;  // the last frame given to the scaler
  bool skip_cost_ = true;           // the next frame's cost says nothing (a scene was built)
  bool photo_thread_ = true;
#ifdef __EMSCRIPTEN__
  bool reads_wait_for_queue_ = true;
#else
  bool reads_wait_for_queue_ = false;
#endif
  bool reported_photo_thread_ = false;
  // Last, so it stops first: its jobs hold GL copies let go of on this context.
  std::unique_ptr<PhotoWorker> photos_;
  // The window draws nothing new while a read waits for the GPU to catch up.
  bool quiet_for_read_ = false;
  // The screen shows the scene as it stands now (drawn since the frame began).
  bool screen_current_ = false;
  // Between begin_frame and render: a scene unloading now ends a frame (not start-up or exit).
  bool in_frame_ = false;
  RenderSystem* previous_ = nullptr;
};

}  // namespace salon::engine
