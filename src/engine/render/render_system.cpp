#include "engine/render/render_system.h"

#include "engine/scene/world.h"
#include "platform/log.h"

namespace salon::engine {
namespace {
RenderSystem* g_current = nullptr;
}

RenderSystem::RenderSystem(const GlContextOptions& options) : previous_(g_current) {
  g_current = this;
  context_ = GlContext::create(options, &error_);
  if (!context_) return;
  renderer_ = std::make_unique<Renderer>(*context_);
  ui_ = std::make_unique<UIViewBuilder>(Font::load_default());
  // Until the first frame draws, the screen is opaque black rather than undefined.
  View blank;
  renderer_->render(blank);
}

RenderSystem::~RenderSystem() {
  if (g_current == this) g_current = previous_;
  if (context_) context_->make_current();
  ui_.reset();
  renderer_.reset();
  context_.reset();
}

RenderSystem* RenderSystem::current() { return g_current; }

void RenderSystem::begin_frame() {
  screen_current_ = false;
  in_frame_ = true;
}

void RenderSystem::scene_unloading() {
  // The image this frame ends with is the old scene's as it stands now (the new one is first
  // drawn after its own first frame). Headless runs draw lazily, so draw it before it goes.
  if (in_frame_ && ready() && context_->headless() && !screen_current_ &&
      World::current_or_null()) {
    draw_screen();
  }
}

void RenderSystem::render(bool scene_just_built) {
  in_frame_ = false;
  if (!ready()) return;
  if (scene_just_built) {
    // A window keeps showing the previous image until the new scene's first frame.
  } else if (!context_->headless()) {
    draw_screen();
  } else {
    screen_current_ = false;  // drawn lazily when read
  }
  if (!context_->headless()) context_->present();
}

void RenderSystem::draw_screen() {
  if (!ready()) return;
  context_->make_current();
  if (const Camera* camera = World::current_or_null() ? Camera::main() : nullptr) {
    view_ = camera_view(*camera);
    scene_.build(*camera, view_);
  } else {
    view_ = View{};  // no main camera: an opaque black backdrop under the UI
  }
  renderer_->render(view_);
  if (World::current_or_null()) {
    ui_->build(context_->screen_size(), view_);
    renderer_->render(view_);
  }
  view_.items.clear();  // they point at this frame's assets
  screen_current_ = true;
}

std::shared_ptr<Texture> RenderSystem::capture_screen() {
  if (!ready()) return nullptr;
  // On a frame that built a scene this is the old scene's image of that frame, drawn before
  // the unload; never an older one.
  if (!screen_current_) draw_screen();
  context_->make_current();
  return renderer_->read_screen();
}

std::shared_ptr<Texture> RenderSystem::render_camera(const Camera& camera, int width, int height) {
  if (!ready()) return nullptr;
  if (width <= 0 || height <= 0 || width > Texture::kMaxSize || height > Texture::kMaxSize) {
    log::error("render_camera: a " + std::to_string(width) + "x" + std::to_string(height) +
               " target is not drawable (1.." + std::to_string(Texture::kMaxSize) + " per side)");
    return nullptr;
  }
  context_->make_current();
  if (!target_ || target_->width() != width || target_->height() != height)
    target_ = std::make_shared<RenderTarget>(width, height);
  View view = camera_view(camera);
  scene_.build(camera, view);
  renderer_->render(view, *target_);
  return renderer_->read_pixels(*target_);
}

}  // namespace salon::engine
