#include "engine/render/render_system.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"
#include "engine/scene/world.h"
#include "platform/helper_threads.h"
#include "platform/log.h"
#include "platform/renderers.h"
#include "platform/ui.h"

namespace salon::engine {
namespace {
RenderSystem* g_current = nullptr;
// At most this many frames an arrived image waits for the GPU to catch up before it is read
// anyway.
constexpr int kMaxHeldReadFrames = 8;
// A window's frame spends about this much sending hidden textures ahead, and then this much
// on the hidden UI's meshes (a few small ones a frame; a label's layout included).
constexpr double kHiddenUploadBudgetMs = 1.5;
constexpr double kHiddenUIBudgetMs = 0.5;

// Every texture and mesh the scene's images and renderers use, shown now or not, each once.
struct SceneAssets {
  std::vector<std::weak_ptr<Texture>> textures;
  std::vector<std::weak_ptr<Mesh>> meshes;
};
SceneAssets scene_assets() {
  SceneAssets found;
  std::unordered_set<const void*> seen;
  const auto add = [&](const std::shared_ptr<Texture>& t) {
    if (t && !t->empty() && seen.insert(t.get()).second) found.textures.push_back(t);
  };
  const auto add_mesh = [&](const std::shared_ptr<Mesh>& m) {
    if (m && seen.insert(m.get()).second) found.meshes.push_back(m);
  };
  const auto add_material = [&](const std::shared_ptr<Material>& material) {
    if (material) add(material->main_texture());
  };
  for (const auto& object : World::current().objects()) {
    for (const auto& component : object->components()) {
      if (const auto* image = dynamic_cast<const Image*>(component.get())) {
        if (image->picture) add(image->picture->texture());
      } else if (const auto* r = dynamic_cast<const MeshRenderer*>(component.get())) {
        add_material(r->shared_material);
        add_mesh(r->mesh);
      } else if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(component.get())) {
        add_material(skinned->shared_material);
        add_mesh(skinned->mesh);
      }
    }
  }
  return found;
}
}  // namespace

RenderSystem::RenderSystem(const GlContextOptions& options)
    : photo_thread_(options.photo_thread), previous_(g_current) {
  g_current = this;
  context_ = GlContext::create(options, &error_);
  if (!context_) return;
  renderer_ = std::make_unique<Renderer>(*context_);
  ui_ = std::make_unique<UIViewBuilder>(Font::load_default());
  const bool follow = options.scene_scale == GlContextOptions::kSceneScaleAuto ||
                      (options.scene_scale == GlContextOptions::kSceneScaleOnGpu &&
                       !GlContext::software_renderer());
  if (follow)
    scaler_.emplace();
  else
    context_->set_scene_scale(std::max(options.scene_scale, 0.0f));
  // Until the first frame draws, the screen is opaque black rather than undefined.
  View blank;
  renderer_->render(blank);
}

RenderSystem::~RenderSystem() {
  if (g_current == this) g_current = previous_;
  if (context_) context_->make_current();
  photos_.reset();    // stops the photo thread; what it drew is handed back
  captures_.clear();  // their GL names die while the context is current
  ui_.reset();
  renderer_.reset();
  context_.reset();
}

RenderSystem* RenderSystem::current() { return g_current; }

void RenderSystem::begin_frame() {
  screen_current_ = false;
  in_frame_ = true;
  if (!ready()) return;
  if (!context_->headless()) context_->follow_window();
  if (scaler_) follow_frame_cost();
  if (Engine* engine = Engine::current_or_null())
    engine->frame_stats().set_scene_scale(context_->scene_scale());
}

void RenderSystem::follow_frame_cost() {
  if (const glm::ivec2 screen = context_->screen_size(); screen != scaled_screen_) {
    scaled_screen_ = screen;
    scaler_->set_screen(screen);
    scaler_->restart();
  }
  Engine* engine = Engine::current_or_null();
  if (!engine) return;
  const std::optional<FrameTiming>& last = engine->frame_stats().last();
  if (last && last->frame != costed_frame_) {
    costed_frame_ = last->frame;
    // A frame that built a scene, or one paced for the background, says nothing about play.
    if (skip_cost_ || engine->in_background()) {
      scaler_->restart();
    } else {
      // Waiting for the display's refresh is no work; a software GPU's swap is.
      const double work =
          last->main_ms - (context_->swap_may_wait() ? context_->last_swap_ms() : 0.0);
      scaler_->add_frame(work, std::max(wall_ms() - last->start_ms, last->main_ms));
    }
  }
  skip_cost_ = false;
  context_->set_scene_scale(scaler_->scale());
}

void RenderSystem::scene_built() { scene_changed_ = true; }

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
  deliver_captures(false);
  if (scene_just_built) skip_cost_ = true;
  if (scene_just_built) {
    // A window keeps showing the previous image until the new scene's first frame.
    prime_new_scene();
  } else if (!context_->headless() && !quiet_for_read_) {
    draw_screen();
  } else {
    screen_current_ = false;  // drawn lazily when read; a quiet window keeps its last image
  }
  if (!context_->headless() && !quiet_for_read_) {
    if (!context_->screen_is_window()) {
      context_->present();
    } else if (!scene_just_built) {
      // Drawn straight into the window, whose buffer holds no image once swapped; a frame that
      // drew nothing new is not swapped, so the window keeps the one it shows.
      context_->present();
      screen_current_ = false;
    }
    // This frame's image is drawn: a photo in progress may take its next band.
    if (photos_) photos_->frame_presented();
    // After the image is on its way: the next frames then show these without a stall. Not in
    // a frame that built a scene, nor in the new scene's first frame of play, which pays for
    // its started hooks and its first draw already.
    if (scene_just_built) {
      hidden_uploads_wait_ = true;
    } else if (hidden_uploads_wait_) {
      hidden_uploads_wait_ = false;
    } else {
      upload_hidden_assets(kHiddenUploadBudgetMs);
      upload_hidden_ui(kHiddenUIBudgetMs);
    }
  }
}

void RenderSystem::prime_new_scene() {
  // The new scene's meshes and textures go to the GPU, and each program it needs that was
  // never drawn with is drawn once off screen, so a software GPU builds its machine
  // code (some 10 ms each the first time, far more on a machine that never ran it) here in
  // the load rather than in the scene's first frame of play.
  if (!World::current_or_null()) return;
  context_->make_current();
  (void)photo_worker();  // makes its context while the scene plays, before the first photo
  // Into a target of the screen's size, kept for the next capture drawn on this thread (a
  // window's shot copies into one), whose memory is then first touched here.
  const glm::ivec2 size = context_->screen_size();
  std::shared_ptr<RenderTarget> target = spare_target(size.x, size.y);
  for_each_screen_view([&](const View& view, bool scene) {
    scene ? renderer_->prepare_scene(view, *target) : renderer_->prepare_screen(view, *target);
  });
  spare_targets_.push_back(std::move(target));
}

bool RenderSystem::upload_hidden_assets(double budget_ms) {
  if (!ready()) return true;
  if (scene_changed_ && World::current_or_null()) {
    // Looked for once the new scene's created and started hooks have set it up.
    SceneAssets assets = scene_assets();
    hidden_textures_ = std::move(assets.textures);
    hidden_meshes_ = std::move(assets.meshes);
    scene_changed_ = false;
  }
  if (hidden_textures_.empty() && hidden_meshes_.empty()) return true;
  context_->make_current();
  const double start = wall_ms();
  // Those drawn meanwhile are up to date already, and cost nothing here.
  while (!hidden_textures_.empty()) {
    const std::shared_ptr<Texture> texture = hidden_textures_.back().lock();
    hidden_textures_.pop_back();
    if (texture && renderer_->upload(*texture) && wall_ms() - start >= budget_ms) return false;
  }
  while (!hidden_meshes_.empty()) {
    const std::shared_ptr<Mesh> mesh = hidden_meshes_.back().lock();
    hidden_meshes_.pop_back();
    if (mesh && renderer_->upload(*mesh) && wall_ms() - start >= budget_ms) break;
  }
  return hidden_textures_.empty() && hidden_meshes_.empty();
}

bool RenderSystem::upload_hidden_ui(double budget_ms) {
  if (!ready() || !World::current_or_null()) return true;
  context_->make_current();
  return ui_->prepare_hidden(
      [this](const Mesh& mesh, const Texture* texture) {
        const bool sent = renderer_->upload(mesh);
        return (texture && !texture->empty() && renderer_->upload(*texture)) || sent;
      },
      budget_ms);
}

void RenderSystem::draw_screen() {
  if (!ready()) return;
  draw_screen_image(nullptr);
  screen_current_ = true;
}

void RenderSystem::draw_screen_image(const RenderTarget* into) {
  context_->make_current();
  screen_uploads_ = 0;
  for_each_screen_view([&](const View& view, bool scene) {
    if (into)
      renderer_->render(view, *into);
    else if (scene)
      renderer_->render_scene(view);
    else
      renderer_->render(view);
    screen_uploads_ += renderer_->stats().uploads;
  });
}

template <class Draw>
void RenderSystem::for_each_screen_view(Draw draw) {
  if (const Camera* camera = World::current_or_null() ? Camera::main() : nullptr) {
    view_ = camera_view(*camera);
    scene_.build(*camera, view_);
  } else {
    view_ = View{};  // no main camera: an opaque black backdrop under the UI
  }
  draw(view_, true);
  if (World::current_or_null()) {
    ui_->build(context_->screen_size(), view_);
    draw(view_, false);
  }
  view_.items.clear();  // they point at this frame's assets
}

std::shared_ptr<Texture> RenderSystem::capture_screen() {
  if (!ready()) return nullptr;
  const double wall_start = wall_ms(), cpu_start = thread_cpu_ms();
  deliver_captures(true);  // a shot shows the photos taken before it
  // On a frame that built a scene this is the old scene's image of that frame, drawn before
  // the unload; never an older one.
  if (!screen_current_) draw_screen();
  context_->make_current();
  auto image = renderer_->read_screen();
  // The shot belongs to the frame it shows.
  if (auto* engine = Engine::current_or_null())
    engine->frame_stats().charge_last(thread_cpu_ms() - cpu_start, wall_ms() - wall_start);
  return image;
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

namespace salon::engine {

std::shared_ptr<Texture> RenderSystem::render_camera_async(
    const Camera& camera, int width, int height, std::function<void(const Texture*)> ready) {
  if (!this->ready()) return nullptr;
  if (width <= 0 || height <= 0 || width > Texture::kMaxSize || height > Texture::kMaxSize) {
    log::error("render_camera: a " + std::to_string(width) + "x" + std::to_string(height) +
               " target is not drawable (1.." + std::to_string(Texture::kMaxSize) + " per side)");
    auto image = std::make_shared<Texture>(std::max(width, 0), std::max(height, 0),
                                           glm::u8vec4(0, 0, 0, 255));
    Capture failed;
    failed.image = image;
    failed.ready = std::move(ready);
    captures_.push_back(std::move(failed));
    return image;  // reported as failed, in order
  }
  const FramePartTimer timed("photo draw");
  context_->make_current();
  std::shared_ptr<Texture> image = photo_placeholder(width, height);
  Capture capture;
  capture.image = image;
  capture.ready = std::move(ready);
  View view = camera_view(camera);
  scene_.build(camera, view);
  if (PhotoWorker* worker = photo_worker()) {
    capture.job = std::make_shared<PhotoWorker::Job>();
    capture.job->width = width;
    capture.job->height = height;
    capture.job->keep_texture = true;  // shown in the game, not only saved
    renderer_->resolve(view, capture.job->lists.emplace_back());
    worker->submit(capture.job, !context_->headless());
  } else {
    // The scene as it is now, drawn in the next frame: the frame that asks (a showroom's
    // first) has enough to do.
    capture.target = spare_target(width, height);
    renderer_->resolve(view, capture.lists.emplace_back());
    if (Engine* engine = Engine::current_or_null())
      capture.asked_in_frame = engine->clock().frame_count();
  }
  captures_.push_back(std::move(capture));
  return image;
}

void RenderSystem::upload_ahead(const Texture& texture) {
  if (!ready() || texture.empty()) return;
  context_->make_current();
  (void)renderer_->upload(texture);
}

bool RenderSystem::warm_up(double budget_ms) {
  if (!ready()) return true;
  // Named in the frame's parts, so a run can say how long the splash waited on it.
  const FramePartTimer timed("shader warm-up");
  context_->make_current();
  (void)photo_worker();  // its context too is made before play begins
  // The programs do not care about the target's size, only its format, which is the screen's.
  if (!warm_up_target_) warm_up_target_ = std::make_shared<RenderTarget>(8, 8);
  // Headless runs build it all at once: how many frames the splash lasts must not depend on
  // the machine's speed there.
  const bool done = renderer_->warm_up(
      *warm_up_target_, context_->headless() ? std::numeric_limits<double>::infinity() : budget_ms);
  if (done) warm_up_target_.reset();
  return done;
}

void RenderSystem::expect_camera_renders(int width, int height) {
  if (!ready()) return;
  context_->make_current();
  if (PhotoWorker* worker = photo_worker()) worker->prepare_blank(width, height);
}

std::shared_ptr<Texture> RenderSystem::photo_placeholder(int width, int height) {
  PhotoWorker::Blank blank;
  if (photos_) blank = photos_->take_blank(width, height);
  if (blank.pixels.empty())
    return std::make_shared<Texture>(width, height, glm::u8vec4(0, 0, 0, 255));
  auto image = std::make_shared<Texture>();
  image->assign(width, height, std::move(blank.pixels));
  renderer_->adopt_texture(*image, std::move(blank.texture));  // shown at once, no upload
  return image;
}

PhotoWorker* RenderSystem::photo_worker() {
  if (!photo_thread_) return nullptr;
  if (!photos_ && !helper_threads_allowed()) {
    photo_thread_ = false;
    return nullptr;
  }
  if (!photos_) {
    const SharedContextSource source = current_context_source();
    if (!source.valid()) {
      photo_thread_ = false;
      return nullptr;
    }
    photos_ = std::make_unique<PhotoWorker>(source);
  }
  return photos_->failed() ? nullptr : photos_.get();
}

bool RenderSystem::hold_read(int& held_frames) {
  const double start = wall_ms();
  bool hold = true;
  if (!quiet_for_read_) {
    // Everything queued so far is marked, and the frames draw nothing new from here on.
    quiet_for_read_ = true;
    context_->make_current();
    renderer_->mark_queue_end();
  } else {
    hold = !renderer_->queue_end_passed() && ++held_frames < kMaxHeldReadFrames;
  }
  // Named in the frame's parts, so a summary can count the frames that kept their image.
  if (Engine* engine = Engine::current_or_null(); hold && engine)
    engine->frame_stats().add_part("screen held for a read", wall_ms() - start);
  return hold;
}

bool RenderSystem::finish_job(PhotoWorker::Job& job, Texture& image) {
  if (job.rendered) {
    image.assign(job.width, job.height, std::move(job.pixels));
    // The worker's texture has those pixels already: shown without sending them again.
    context_->make_current();
    renderer_->adopt_texture(image, std::move(job.texture));
    return true;
  }
  if (!reported_photo_thread_) log::warn("photos are drawn on the main thread: " + job.error);
  reported_photo_thread_ = true;
  // The lists still hold what the scene looked like when the image was asked for.
  context_->make_current();
  PhotoWorker::discard_fence(job);
  std::shared_ptr<RenderTarget> target = spare_target(job.width, job.height);
  for (const DrawList& list : job.lists) renderer_->render(list, *target);
  renderer_->read_pixels(*target, image);
  spare_targets_.push_back(std::move(target));
  return true;
}

std::shared_ptr<RenderTarget> RenderSystem::spare_target(int width, int height) {
  auto spare = std::find_if(spare_targets_.begin(), spare_targets_.end(), [&](const auto& t) {
    return t->width() == width && t->height() == height;
  });
  if (spare == spare_targets_.end()) return std::make_shared<RenderTarget>(width, height);
  std::shared_ptr<RenderTarget> target = std::move(*spare);
  spare_targets_.erase(spare);
  return target;
}

bool RenderSystem::capture_screen_async(std::function<void(const Texture*)> ready) {
  if (!this->ready()) return false;
  const double wall_start = wall_ms(), cpu_start = thread_cpu_ms();
  deliver_captures(true);  // as capture_screen: the shot shows the photos taken before it
  const glm::ivec2 size = context_->screen_size();
  Capture capture;
  capture.image = std::make_shared<Texture>();
  capture.ready = std::move(ready);
  context_->make_current();
  if (screen_current_) {
    // The image this frame already shows (a window's, or the old scene's on a load frame):
    // copied on the GPU, which waits for its draws.
    capture.target = spare_target(size.x, size.y);
    renderer_->copy_screen(*capture.target);
    capture.read = renderer_->start_read(*capture.target);
  } else if (PhotoWorker* worker = photo_worker()) {
    capture.job = std::make_shared<PhotoWorker::Job>();
    capture.job->width = size.x;
    capture.job->height = size.y;
    for_each_screen_view([&](const View& view, bool) {
      renderer_->resolve(view, capture.job->lists.emplace_back());
    });
    worker->submit(capture.job, !context_->headless());
  } else {
    // Drawn straight into the capture: a copy of a screen still being drawn would wait.
    capture.target = spare_target(size.x, size.y);
    draw_screen_image(capture.target.get());
    capture.read = renderer_->start_read(*capture.target);
  }
  captures_.push_back(std::move(capture));
  if (auto* engine = Engine::current_or_null())
    engine->frame_stats().charge_last(thread_cpu_ms() - cpu_start, wall_ms() - wall_start);
  return true;
}

void RenderSystem::draw_lists(Capture& capture) {
  const FramePartTimer timed("photo draw");
  context_->make_current();
  for (const DrawList& list : capture.lists) renderer_->render(list, *capture.target);
  capture.lists.clear();  // their GL copies go while this context is current
  capture.read = renderer_->start_read(*capture.target);
}

void RenderSystem::deliver_captures(bool wait) {
  Engine* engine = Engine::current_or_null();
  for (Capture& capture : captures_) {
    if (capture.lists.empty()) continue;
    if (wait || !engine || engine->clock().frame_count() > capture.asked_in_frame)
      draw_lists(capture);
  }
  while (!captures_.empty()) {
    Capture& front = captures_.front();
    if (!front.lists.empty()) return;  // drawn in a later frame (a drain drew them above)
    if (front.read && !wait) {
      if (!renderer_->read_ready(*front.read)) return;
      if (reads_wait_for_queue_ && hold_read(front.held)) return;
    }
    quiet_for_read_ = false;
    if (front.job) {
      if (!wait && !photos_->done(*front.job)) return;
      photos_->wait(*front.job);
    }
    Capture capture = std::move(front);
    captures_.pop_front();
    bool ok = false;
    {
      const FramePartTimer timed("photo read-back");
      if (capture.job) {
        ok = finish_job(*capture.job, *capture.image);
        context_->make_current();  // the list's GL copies go on this context
        capture.job.reset();
        photos_->collect();
      } else if (capture.read) {
        context_->make_current();
        ok = renderer_->finish_read(*capture.read, *capture.image);
        capture.read.reset();
        spare_targets_.push_back(std::move(capture.target));
        if (spare_targets_.size() > 2) spare_targets_.erase(spare_targets_.begin());
      }
    }
    if (!ok) log::error("a camera render failed: the GPU gave no image");
    const FramePartTimer timed("photo handed on");
    if (capture.ready) capture.ready(ok ? capture.image.get() : nullptr);
  }
}

}  // namespace salon::engine
