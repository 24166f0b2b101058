/*
 * Starts the game in a throwaway data directory and times its drawn frames. The constructor picks
 * the SDL drivers, adds rendering and registers the scenes before it starts the first level;
 * time_drawn_frames then repeats draw_frame between two readings of the process's CPU clock.
 */
#include "support/headless_game.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "content/scenes.h"
#include "engine/core/frame_stats.h"

namespace salon::bench {

HeadlessGame::HeadlessGame(glm::ivec2 screen) {
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string pattern = (std::filesystem::temp_directory_path() / "salon-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, hence the writable string.
  dir = ::mkdtemp(pattern.data());
  engine::EngineConfig config;
  config.data_dir = dir;
  engine = std::make_unique<engine::Engine>(config);
  engine::GlContextOptions options;
  options.headless = true;
  options.screen_size = screen;
  render = &engine->add_system<engine::RenderSystem>(options);
  content::register_scenes(engine->scene_list());
  const double t0 = engine::wall_ms();
  engine->start(content::kFirstLevelScene);
  first_load_ms = engine::wall_ms() - t0;
}

HeadlessGame::~HeadlessGame() {
  engine.reset();  // lets go of the data directory's lock first
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

void draw_frame(engine::RenderSystem& render) {
  render.draw_screen();
  glFinish();
}

void time_drawn_frames(benchmark::State& state, engine::RenderSystem& render) {
  const double cpu0 = process_cpu_ms();
  for (auto _ : state) draw_frame(render);
  // A mean per frame; it can exceed the wall time when several threads work at once.
  state.counters["all_threads_cpu_ms"] =
      (process_cpu_ms() - cpu0) / static_cast<double>(state.iterations());
}

}  // namespace salon::bench
