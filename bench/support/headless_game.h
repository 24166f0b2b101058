#pragma once
// What the benches that play the real level share: the game as `salon --headless` runs it on a
// headless screen, and the timing of drawn frames. Each bench keeps only its own cases.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace salon::bench {

// The first level started on a headless screen of `screen` pixels, on a data directory of its
// own that goes with it. Frames after the start are the bench's to run.
struct HeadlessGame {
  explicit HeadlessGame(glm::ivec2 screen);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* render = nullptr;
  double first_load_ms = 0.0;  // the wall time the first level's start took
};

// The CPU time of every thread of the process (the software GPU's among them), ms.
[[nodiscard]] double process_cpu_ms();

// One frame drawn and finished: the draw is done, not just queued.
void draw_frame(engine::RenderSystem& render);

// Times drawn frames, one an iteration, and counts what they cost all threads as
// all_threads_cpu_ms: wall time depends on how busy the machine is; the work done does not.
void time_drawn_frames(benchmark::State& state, engine::RenderSystem& render);

}  // namespace salon::bench
