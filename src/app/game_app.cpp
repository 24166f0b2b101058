#include "app/game_app.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "app/frame_schedule.h"
#include "app/quit_signal.h"
#include "app/record/session_recorder.h"
#include "app/script/app_verbs.h"
#include "app/script/core_verbs.h"
#include "app/script/replay_verbs.h"
#include "app/script/script.h"
#include "app/script/state_verbs.h"
#include "app/script/ui_verbs.h"
#include "app/station_log.h"
#include "app/window_input.h"
#include "content/scenes.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/wav_recording.h"
#include "engine/core/engine.h"
#include "engine/files/data_dir.h"
#include "engine/files/data_dir_lock.h"
#include "engine/files/output_file.h"
#include "engine/input/pointer_input.h"
#include "engine/render/render_system.h"
#include "game/flow/game_state_names.h"
#include "game/flow/state_manager.h"
#include "platform/log.h"

namespace salon::app {

// Drives the engine's frames: fixed steps (1/60 s unless --step says) when headless, the wall
// clock capped at the target frame rate in a window (in a browser, whose own frames pace the
// game, uncapped), or fixed steps in a window where the options give a step.
class GameDriver : public FrameDriver {
 public:
  GameDriver(engine::Engine& engine, engine::RenderSystem& render, const Options& options)
      : engine_(engine),
        render_(render),
        options_(options),
        input_(glm::ivec2(options.width, options.height)) {
    // The screen takes the window's pixels from the first frame, as after a resize.
    auto* pointer = engine::PointerInput::current();
    if (!options.headless && pointer) input_.fit_screen(*pointer, render.context());
    if (!options.headless)
      lifecycle_.emplace([this](WindowSignal signal) { apply_signal(signal); });
  }

  bool frame() override {
    if (stopped()) return false;
    double dt = options_.step.value_or(kDefaultStep);
    if (!options_.headless) {
      pump_window_events();
      const double measured = pace_to_target_rate();
      if (!options_.step) dt = measured;
    }
    return run_frame(dt);
  }
  // A replayed frame: the window still paces and takes its events, but the length is given.
  bool frame_of(double seconds) override {
    if (stopped()) return false;
    if (!options_.headless) {
      pump_window_events();
      pace_to_target_rate();
    }
    return run_frame(seconds);
  }
  void resize_screen(int width, int height) override {
    auto* pointer = engine::PointerInput::current();
    if (render_.context().set_screen_size({width, height}) && pointer)
      pointer->set_screen_size({width, height});
  }
  [[nodiscard]] float clock() const override {
    return static_cast<float>(engine_.clock().run_seconds());
  }
  // Real and scripted events alike come through here.
  bool platform_event(const SDL_Event& event) override {
    auto* pointer = engine::PointerInput::current();
    const WindowSignal signal = input_.handle(event, *pointer, render_.context());
    if (const char* line = replay_line(signal)) record_input_event(line);
    apply_signal(signal);
    return true;
  }
  [[nodiscard]] bool scene_started() const override { return engine_.scene_started(); }
  [[nodiscard]] std::string stop_reason() const override {
    if (quit_signal() == SIGTERM) return "stopped by SIGTERM";
    if (quit_signal() == SIGINT) return "stopped by SIGINT (Ctrl-C)";
    if (engine_.quit_requested()) return "the game was closed";
    return "time is up after " + std::to_string(*options_.max_seconds) +
           " s of run time (--max-seconds)";
  }
  [[nodiscard]] long startup_end() const { return startup_end_.value_or(0); }
  [[nodiscard]] bool stopped() const {
    return quit_signal() != 0 || engine_.quit_requested() ||
           (options_.max_seconds && engine_.clock().run_seconds() >= *options_.max_seconds);
  }

 private:
  void apply_signal(WindowSignal signal) {
    const bool was_away = engine_.in_background();
    apply_window_signal(signal, engine_);
    // The time away is no frame's: the first frame back starts the pacing afresh (a browser
    // ran no frames at all while its page was hidden).
    if (was_away && !engine_.in_background()) {
      started_ = false;
      schedule_.restart();
    }
  }
  bool run_frame(double dt) {
    if (auto* recorder = SessionRecorder::current()) recorder->frame(dt, screen_size());
    engine_.frame(dt);
    // Start-up ends with the frame that built the first level.
    if (!startup_end_ && engine_.active_build_index() >= content::kFirstLevelScene)
      startup_end_ = engine_.clock().frame_count() + 1;
    if (options_.headless || options_.station_lines) stations_.after_frame();
    // A signal is a request to quit like a closed window: the engine's exit path (systems'
    // shutdown, destroyed hooks, the last save) is the one place that finishes a run.
    if (quit_signal() != 0) engine_.request_quit();
    return !stopped();
  }
  [[nodiscard]] glm::ivec2 screen_size() const {
    const auto* pointer = engine::PointerInput::current();
    return pointer ? pointer->screen_size() : glm::ivec2(options_.width, options_.height);
  }
  void pump_window_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) platform_event(event);
  }
  // Waits for the next deadline of the target rate; the frame's length in seconds (0 on the
  // first frame after a restart).
  double pace_to_target_rate() {
    using clock = std::chrono::steady_clock;
    // Nothing moves in the background; a few frames a second keep the events answered.
    const double background_fps = 10.0;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(
        1.0 / (engine_.in_background() ? background_fps : engine_.clock().target_fps())));
    auto now = clock::now();
    const auto start = schedule_.next_start(now, period);
#ifndef __EMSCRIPTEN__
    now = schedule_.wait_for(start, waiter_);
#else
    // The browser paces the frames itself, and a page must never sleep.
    (void)start;
#endif
    const double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
    started_ = true;
    last_ = now;
    return dt;
  }

  struct SystemWaiter : FrameSchedule::Waiter {
    FrameSchedule::Time now() override { return FrameSchedule::Clock::now(); }
    void sleep_until(FrameSchedule::Time wake) override { std::this_thread::sleep_until(wake); }
  };

  engine::Engine& engine_;
  engine::RenderSystem& render_;
  const Options& options_;
  StationLog stations_;
  WindowInput input_;
  std::optional<LifecycleWatch> lifecycle_;
  FrameSchedule schedule_;
  SystemWaiter waiter_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
  std::optional<long> startup_end_;
};

namespace {

// Without a display SDL falls back to a driver that draws nowhere; a window run would then
// show nothing. Choosing such a driver by SDL_VIDEODRIVER is the user's own wish.
bool shows_a_window() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && name == asked;
}

// What the game was doing, for the frame summary: the level's state, or the scene elsewhere.
std::string frame_label(const engine::Engine& engine) {
  if (StateManager::instance) return game_state_name(StateManager::instance->eState);
  switch (engine.active_build_index()) {
    case content::kSplashScene:
      return "Splash";
    case content::kLoaderScene:
      return "Loader";
    default:
      return "Level";
  }
}

// The run's closing lines on where the time went.
void print_frame_summary(const engine::FrameStats& stats, long startup_end) {
  const auto all = stats.summary();
  if (!all) return;
  std::printf("frames: %s\n", engine::FrameStats::describe(*all).c_str());
  if (const auto played = stats.summary(startup_end); played && startup_end > 0)
    std::printf("frames after start-up: %s\n", engine::FrameStats::describe(*played).c_str());
}

// The recording's file is checked before anything runs: a session must not be played only
// to find it cannot be kept, nor written over the script it replays.
std::optional<std::string> record_target_problem(const Options& options) {
  namespace fs = std::filesystem;
  const fs::path& file = *options.record;
  std::error_code ec;
  const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec))
    return "--record " + file.string() + ": the directory " + parent.string() + " does not exist";
  const auto status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status))
    return "--record " + file.string() + " is not a regular file";
  if (options.script && fs::exists(status) && fs::equivalent(file, *options.script, ec))
    return "--record " + file.string() + " would write over the script it runs";
  return std::nullopt;
}

void prepare_headless_environment() {
  // Without these SDL reaches for X11 and ALSA.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace

int main_entry(int argc, const char* const* argv) {
  install_quit_signals();
  auto parsed = parse_command_line(argc, argv);
  if (auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "salon: %s\n%s", error->message.c_str(), usage_text().c_str());
    return 2;
  }
  return run_game(std::get<Options>(parsed));
}

std::variant<std::unique_ptr<GameRun>, int> GameRun::start(const Options& given) {
  Options options = given;
  if (options.headless) prepare_headless_environment();
  std::unique_ptr<GameRun> run(new GameRun());

  // Parse the script first: a bad line stops the run before anything plays.
  VerbTable verbs;
  SessionStart session;
  add_core_verbs(verbs);
  add_ui_verbs(verbs);
  add_state_verbs(verbs);
  add_app_verbs(verbs);
  add_replay_verbs(verbs, session);
  if (options.script) {
    auto loaded = load_script(*options.script, verbs);
    if (auto* error = std::get_if<ParseError>(&loaded)) {
      std::fprintf(stderr, "%s\n", error->message.c_str());
      return 1;
    }
    run->script_ = std::move(std::get<Script>(loaded));
  }
  // A recording replays with the start it was made with.
  if (session.seed) {
    if (options.seed && *options.seed != *session.seed) {
      std::fprintf(stderr, "salon: --seed %u differs from the script's seed %u\n%s", *options.seed,
                   *session.seed, usage_text().c_str());
      return 2;
    }
    options.seed = session.seed;
  }
  if (session.width && session.height) {
    options.width = *session.width;
    options.height = *session.height;
  }
  if (session.level && !options.level) options.level = session.level;
  if (options.record) {
    if (auto problem = record_target_problem(options)) {
      std::fprintf(stderr, "salon: %s\n%s", problem->c_str(), usage_text().c_str());
      return 2;
    }
  }

  // Every flag is checked before anything is made on disk or on screen.
  if (options.level) {
    SceneList scenes;
    content::register_scenes(scenes);
    if (!scenes.contains(*options.level)) {
      std::fprintf(stderr, "salon: --level %d is not in the build (0..%d)\n%s", *options.level,
                   scenes.count() - 1, usage_text().c_str());
      return 2;
    }
  }

  // The sound recording and the frame timings go to files the user named: a name they
  // cannot take is said before the run, not after it (the recording is written at exit).
  for (const auto& [flag, file] : {std::pair{"--audio-out", &options.audio_out},
                                   std::pair{"--frame-stats", &options.frame_stats}}) {
    if (!*file) continue;
    if (auto refusal = engine::check_output_file(**file)) {
      std::fprintf(stderr, "salon: %s: %s\n%s", flag, refusal->c_str(), usage_text().c_str());
      return 2;
    }
  }
  // Nothing was made yet: a signal so far ends the run at once.
  if (quit_signal() != 0) return 128 + quit_signal();

  auto data_dir = engine::resolve_data_dir(options.data_dir);
  if (!data_dir) return 1;
  // Held until the run ends; a second game on this directory changes nothing in it.
  auto lock = engine::DataDirLock::acquire(*data_dir);
  if (auto* refused = std::get_if<engine::DataDirLock::Refused>(&lock)) {
    std::fprintf(stderr, "salon: %s\n", refused->message.c_str());
    return 1;
  }
  run->lock_ =
      std::make_unique<engine::DataDirLock>(std::get<engine::DataDirLock>(std::move(lock)));
  if (quit_signal() != 0) return 128 + quit_signal();

  engine::EngineConfig config;
  config.headless = options.headless;
  config.data_dir = *data_dir;
  config.seed = options.seed ? *options.seed : std::random_device{}();
  config.screen_width = options.width;
  config.screen_height = options.height;
  // A window makes the next level's pieces while this one plays; a headless run's frames cost
  // nothing that a player waits on, so it makes them when they are first needed.
  config.background_preparation_ms = options.headless ? 0.0 : 1.0;
  run->engine_ = std::make_unique<engine::Engine>(config);
  engine::Engine& engine = *run->engine_;
  // Every run draws: a window run shows the screen, a headless one renders photos and shots.
  engine::GlContextOptions screen;
  screen.screen_size = {options.width, options.height};
  screen.headless = options.headless;
  screen.samples =
      options.msaa.value_or(options.headless ? 0 : engine::GlContextOptions::kAutoSamples);
  // A run of fixed steps has no real frame cost to follow, and its images must not depend on
  // the machine.
  screen.scene_scale = options.scene_scale.value_or(
      options.headless || options.step ? 1.0f : engine::GlContextOptions::kSceneScaleOnGpu);
  auto& render = engine.add_system<engine::RenderSystem>(screen);
  if (!render.ready()) {
    std::fprintf(stderr, "salon: cannot start the graphics: %s\n", render.error().c_str());
    return 1;
  }
  if (!options.headless && !shows_a_window()) {
    std::fprintf(stderr,
                 "salon: there is no display to open a window on (SDL chose its '%s' video "
                 "driver); run with --headless for a run without a window\n",
                 SDL_GetCurrentVideoDriver());
    return 1;
  }
  engine.frame_stats().set_label_hook([&engine] { return frame_label(engine); });
  if (options.frame_stats && !engine.frame_stats().write_to(*options.frame_stats)) return 1;
  run->recording_ = std::make_unique<engine::WavRecording>();
  if (options.audio_out)
    if (engine::AudioMixer* mixer = engine::services().audio)
      mixer->set_tap([recording = run->recording_.get()](std::span<const float> mixed) {
        recording->append(mixed);
      });
  content::register_scenes(engine.scene_list());
  if (quit_signal() != 0) {
    engine.shutdown();
    return 128 + quit_signal();
  }
  engine.start(options.level.value_or(content::kSplashScene));

  run->options_ = options;
  run->driver_ = std::make_unique<GameDriver>(engine, render, run->options_);
  if (options.record) {
    // After the driver: a window's screen is fitted to it before the first frame.
    auto* pointer = engine::PointerInput::current();
    const glm::ivec2 screen =
        pointer ? pointer->screen_size() : glm::ivec2(options.width, options.height);
    run->recorder_ = std::make_unique<SessionRecorder>(
        *options.record, SessionRecorder::Start{config.seed, screen, options.level});
    if (pointer) record_pointer_events(*pointer);
  }
  return run;
}

GameRun::GameRun() = default;
GameRun::~GameRun() = default;

FrameDriver& GameRun::driver() { return *driver_; }

int GameRun::finish(int status) {
  // Photos still being written finish before the run says it is done.
  engine_->shutdown();
  print_frame_summary(engine_->frame_stats(), driver_->startup_end());
  if (options_.audio_out) {
    if (engine::AudioMixer* mixer = engine::services().audio) mixer->set_tap({});
    const auto saved = recording_->save(*options_.audio_out);
    if (!saved.ok) {
      std::fprintf(stderr, "salon: cannot write the sound to %s: %s\n",
                   options_.audio_out->string().c_str(), saved.why.c_str());
      if (status == 0) status = 1;
    }
  }
  if (recorder_) {
    std::string why;
    if (!recorder_->save(why)) {
      std::fprintf(stderr, "salon: the session was not recorded: %s\n", why.c_str());
      if (status == 0) status = 1;
    }
  }
  // A run ended by a signal says so in its status, as a shell expects (128 + the signal).
  return quit_signal() != 0 ? 128 + quit_signal() : status;
}

int run_game(const Options& options) {
  auto started = GameRun::start(options);
  if (auto* status = std::get_if<int>(&started)) return *status;
  GameRun& run = *std::get<std::unique_ptr<GameRun>>(started);
  int status = 0;
  if (run.script()) {
    if (auto failure = run_script(*run.script(), run.driver())) {
      std::fprintf(stderr, "%s\n", failure->c_str());
      status = 1;
    }
  } else {
    while (run.driver().frame()) {
    }
  }
  return run.finish(status);
}

}  // namespace salon::app
