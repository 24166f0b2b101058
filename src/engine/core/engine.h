#pragma once
// One running game: the world of objects, the clock, the scheduler, the scene list and the
// services, driven a frame at a time in a fixed order.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/background_jobs.h"
#include "engine/core/frame_stats.h"
#include "engine/core/frame_system.h"
#include "engine/core/preparation.h"
#include "engine/core/services.h"
#include "engine/files/save_problems.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "platform/scene_list.h"

namespace salon::engine {

struct EngineConfig {
  bool headless = true;
  std::filesystem::path data_dir;  // settings, analytics and photos live here; must exist
  std::uint32_t seed = 1;
  int screen_width = 1080;
  int screen_height = 1920;
  // Of each frame of play, the milliseconds the work queued ahead (platform/preparation.h) may
  // take; 0 leaves it to the loading screens that run it themselves.
  double background_preparation_ms = 0.0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] static Engine& current();
  [[nodiscard]] static Engine* current_or_null();

  [[nodiscard]] const EngineConfig& config() const { return config_; }
  [[nodiscard]] World& world() { return *world_; }
  [[nodiscard]] Clock& clock() { return clock_; }
  [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
  [[nodiscard]] SceneList& scene_list() { return scene_list_; }
  [[nodiscard]] SettingsStore& settings() { return *settings_; }
  [[nodiscard]] AnalyticsClient& analytics() { return *analytics_; }
  [[nodiscard]] Haptics& haptics() { return *haptics_; }
  // Work off the main thread (photo encoding and writing, thumbnails).
  [[nodiscard]] BackgroundJobs& jobs() { return jobs_; }
  [[nodiscard]] FrameStats& frame_stats() { return frame_stats_; }
  // Work done ahead while a loading screen shows (platform/preparation.h).
  [[nodiscard]] Preparation& preparation() { return preparation_; }
  // Saves that failed and have not worked since, for the player's notice.
  [[nodiscard]] SaveProblems& save_problems() { return save_problems_; }

  template <class T, class... Args>
  T& add_system(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Builds the first scene before frame 1.
  void start(int build_index);
  // One frame of dt real seconds (headless runs pass exactly 1/60).
  void frame(double dt_seconds);

  // Scene loading: validated now, carried out at the end of the frame; the last request wins.
  bool request_load(int build_index);
  [[nodiscard]] int active_build_index() const { return active_index_; }
  // Whether the active scene has run a frame since it was built (its start hooks ran).
  [[nodiscard]] bool scene_started() const { return frames_in_scene_ > 0; }

  // The app left the screen (minimised, hidden, a phone's home key) or came back: while away,
  // game time is held and the sound device is paused.
  void set_in_background(bool background);
  [[nodiscard]] bool in_background() const;

  void request_quit() { quit_ = true; }
  [[nodiscard]] bool quit_requested() const { return quit_; }

  // Writes what must not be lost (settings, analytics); called at the end of every frame, when
  // failed settings writes are retried only now and then, and at exit, when they are tried
  // once more whatever the wait.
  void persist(bool at_exit = false);
  // Finishes what is in flight (a photo being rendered, encoded or written) and writes what
  // must not be lost. Every way out of the game passes here: the destructor calls it, and a
  // quit path may call it earlier. Safe to call more than once.
  void shutdown();
  // Finishes what is in flight without ending anything: renders are handed over, jobs done
  // and their completions run. Tests use it in place of waiting frames.
  void finish_background_work();

 private:
  void load_now(int build_index);

  EngineConfig config_;
  SaveProblems save_problems_;
  // Services first: they outlive the world, whose destroyed hooks may still use them.
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<AnalyticsClient> analytics_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<Haptics> haptics_;
  BackgroundJobs jobs_;
  FrameStats frame_stats_;
  Clock clock_;
  SceneList scene_list_;
  std::unique_ptr<World> world_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<FrameSystem>> systems_;
  // After the systems: its steps may hold what they made for them, and drop it first.
  Preparation preparation_;
  std::optional<int> pending_load_;
  int active_index_ = -1;
  int frames_in_scene_ = 0;  // whole frames run since the last scene was built
  bool quit_ = false;
  Engine* previous_ = nullptr;
  Services previous_services_;
};

}  // namespace salon::engine
