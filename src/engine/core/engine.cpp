#include "engine/core/engine.h"

#include "engine/analytics/analytics_client.h"
#include "engine/animation/animation_system.h"
#include "engine/audio/audio_mixer.h"
#include "engine/camera_rigs/camera_rig_system.h"
#include "engine/files/atomic_write.h"
#include "engine/haptics/haptics.h"
#include "engine/input/back_key.h"
#include "engine/input/pointer_input.h"
#include "engine/painting/painting_system.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_system.h"
#include "engine/random/random_source.h"
#include "engine/settings/settings_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"

namespace salon::engine {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)), previous_(g_engine) {
  SALON_ASSERT(!config_.data_dir.empty(),
               "EngineConfig::data_dir must name the persistent data directory");
  g_engine = this;
  remove_stale_temporaries(config_.data_dir);
  settings_ = std::make_unique<SettingsStore>(config_.data_dir / "settings.json");
  settings_->write_on(&jobs_);
  settings_->report_to(&save_problems_);
  analytics_ = std::make_unique<AnalyticsClient>(config_.data_dir / "analytics.jsonl");
  random_ = std::make_unique<RandomSource>(config_.seed);
  haptics_ = std::make_unique<Haptics>(!config_.headless && kPlatformHasHaptics);
  previous_services_ = services();
  services() = Services{config_.data_dir, settings_.get(), analytics_.get(), random_.get(),
                        haptics_.get(),   nullptr,         &save_problems_};
  world_ = std::make_unique<World>();
  add_system<PointerInput>(config_.screen_width, config_.screen_height);
  add_system<BackKey>();
  auto& physics = add_system<PhysicsSystem>();
  add_system<TweenSystem>();
  add_system<AnimationSystem>();
  add_system<ParticleSystem>(physics);
  add_system<PaintingSystem>();
  add_system<CameraRigSystem>();
  // Headless runs keep every clip's timing without a device.
  services().audio = &add_system<AudioMixer>(!config_.headless);
  add_system<UISystem>();
}

Engine::~Engine() {
  shutdown();
  preparation_.clear();  // steps never run let go of what they hold while the systems exist
  for (auto& s : systems_) s->scene_unloading();
  world_.reset();  // destroyed hooks run while the systems and services still exist
  systems_.clear();
  jobs_.drain();
  persist(true);
  jobs_.drain();  // the last settings write
  analytics_->flush();
  if (const int lost = save_problems_.photos_lost(); lost > 0) {
    log::error(lost == 1
                   ? "1 photo of this run could not be saved and is lost"
                   : std::to_string(lost) + " photos of this run could not be saved and are lost");
  }
  settings_->report_to(nullptr);
  services() = previous_services_;
  g_engine = previous_;
}

Engine& Engine::current() {
  SALON_ASSERT(g_engine, "no engine is running; create an engine::Engine first");
  return *g_engine;
}

Engine* Engine::current_or_null() { return g_engine; }

void Engine::start(int build_index) {
  SALON_ASSERT(scene_list_.contains(build_index),
               "start(): that build index is not in the scene list");
  load_now(build_index);
}

bool Engine::request_load(int build_index) {
  if (!scene_list_.contains(build_index)) {
    log::error("scene load refused: build index " + std::to_string(build_index) +
               " is not in the build (0.." + std::to_string(scene_list_.count() - 1) + ")");
    return false;
  }
  pending_load_ = build_index;
  return true;
}

void Engine::load_now(int build_index) {
  // Timed in two parts, so a long loading frame says whether the old scene's teardown or the
  // new one's build (created hooks included) was dear.
  {
    const FramePartTimer timed("scene unload");
    for (auto& s : systems_) s->scene_unloading();
    world_->unload_scene();
    scheduler_.drop_dead_owners();
  }
  const FramePartTimer timed("scene build");
  active_index_ = build_index;
  frames_in_scene_ = 0;
  world_->suspend_created_hooks();
  scene_list_.builder(build_index)();
  for (auto& s : systems_) s->scene_built();
  world_->resume_created_hooks(nullptr);
}

void Engine::frame(double dt_seconds) {
  const double wall_start = wall_ms();
  double mark = thread_cpu_ms();
  FrameTiming timing;
  timing.start_ms = wall_start;
  // The CPU time since the last mark, which then moves on.
  const auto lap = [&mark] {
    const double now = thread_cpu_ms();
    const double spent = now - mark;
    mark = now;
    return spent;
  };

  clock_.begin_frame(dt_seconds);
  const float dt = clock_.delta();
  haptics_->begin_frame();
  for (auto& s : systems_) s->begin_frame();

  world_->run_pending_starts();

  const int steps = clock_.take_physics_steps();
  for (int i = 0; i < steps; ++i) {
    world_->run_pending_starts();
    world_->fixed_update();
    for (auto& s : systems_) s->physics_step(Clock::kPhysicsStep);
  }

  for (auto& s : systems_) s->ui_events();
  world_->update();
  scheduler_.run_due(clock_.now(), clock_.frame_count());
  for (auto& s : systems_) s->tweens(dt);
  for (auto& s : systems_) s->animation(dt);
  for (auto& s : systems_) s->particles(dt);
  for (auto& s : systems_) s->paint(dt);
  for (auto& s : systems_) s->particle_hits();
  for (auto& s : systems_) s->camera_rigs(dt);
  timing.logic_ms = lap();

  world_->flush_destroyed();
  bool built = false;
  if (pending_load_) {
    const int index = *pending_load_;
    pending_load_.reset();
    load_now(index);
    built = true;
  }
  if (!built) ++frames_in_scene_;
  scheduler_.drop_dead_owners();
  for (auto& s : systems_) s->end_of_frame();
  timing.load_ms = lap();

  for (auto& s : systems_) s->render(built);
  timing.draw_ms = lap();
  for (auto& s : systems_) s->audio(dt);
  timing.audio_ms = lap();
  {
    const FramePartTimer timed("background steps");
    jobs_.run_completions();
  }
  // What is queued ahead (the next level's pieces) goes on a slice a frame, after the image;
  // never in a frame that already built a scene, nor while the app is away, and only in what
  // is left of the frame's period (less a little for the end of the frame), so that a dear
  // step waits for a frame with room for it rather than making this one late.
  if (!built && config_.background_preparation_ms > 0.0 && !in_background()) {
    const FramePartTimer timed("work made ahead");
    constexpr double kFrameEndMs = 1.0;
    const double period_ms = 1000.0 / clock_.target_fps();
    preparation_.run_in_room(config_.background_preparation_ms,
                             period_ms - (wall_ms() - wall_start) - kFrameEndMs);
  }
  persist();
  timing.persist_ms = lap();

  timing.frame = clock_.frame_count();
  timing.label = frame_stats_.label();
  timing.main_ms = wall_ms() - wall_start;
  frame_stats_.add(std::move(timing));
}

void Engine::set_in_background(bool background) {
  if (background == in_background()) return;
  clock_.set_held(Clock::Hold::Background, background);
  if (auto* mixer = system<AudioMixer>()) mixer->set_paused(background);
}

bool Engine::in_background() const { return clock_.held_by(Clock::Hold::Background); }

void Engine::shutdown() {
  finish_background_work();
  persist(true);
  finish_background_work();  // the settings write persist() handed over
}

void Engine::finish_background_work() {
  // Renders still on the GPU are read back and handed to the jobs, whose completions (the
  // photo count among them) then run before the settings are written. A completion may start
  // more work (a render hands its image to a save), so go round until nothing is left.
  for (bool busy = true; busy;) {
    busy = jobs_.pending() > 0;
    for (auto& s : systems_) busy = s->finish_pending() || busy;
    jobs_.drain();
  }
}

void Engine::persist(bool at_exit) {
  // Wall time: a failed write waits its turn in real seconds, whatever the game's pace.
  if (at_exit) {
    settings_->flush();
  } else {
    settings_->flush_when_due(wall_ms() / 1000.0);
  }
  analytics_->tick(clock_.now());
}

}  // namespace salon::engine
