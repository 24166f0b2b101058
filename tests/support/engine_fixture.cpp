/*
 * Gives each test its own engine and data directory, then drives the engine by hand at a fixed
 * 1/60 s per frame.
 */
#include "support/engine_fixture.h"

#include <chrono>

namespace salon::test {

void EngineTest::SetUp() {
  temp_dir = std::make_unique<TempDir>();
  data_dir = temp_dir->path();
  engine::EngineConfig config;
  config.headless = true;
  config.data_dir = data_dir;
  // Runs after the defaults and before the engine is built, so a subclass can override either.
  configure(config);
  engine = std::make_unique<engine::Engine>(config);
}

void EngineTest::TearDown() {
  // The engine goes first, while its data directory still exists.
  engine.reset();
  temp_dir.reset();
}

void EngineTest::start_scene(std::function<void()> build) {
  engine->scene_list().add("Test", std::move(build));
  engine->start(engine->scene_list().count() - 1);
}

void EngineTest::run_frames(int count) {
  for (int i = 0; i < count; ++i) engine->frame(1.0 / 60.0);
}

void EngineTest::run_until(float clock_seconds) {
  while (engine->clock().now() < clock_seconds) engine->frame(1.0 / 60.0);
}

bool EngineTest::run_frames_while(const std::function<bool()>& pending, double real_seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(real_seconds));
  // Pending is tested before the deadline, so work that finishes during the last frame still
  // counts as done.
  while (pending()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine->frame(1.0 / 60.0);
  }
  return true;
}

}  // namespace salon::test
