#pragma once
// A headless engine over a fresh temporary data directory, with helpers to build a scene
// and run frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "support/temp_dir.h"

namespace salon::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers a one-scene build and loads it before frame 1.
  void start_scene(std::function<void()> build);
  void run_frames(int count);
  // Runs frames until the clock reaches the given reading.
  void run_until(float clock_seconds);
  // Runs frames while `pending` holds, for at most that long in real time (work on other
  // threads, such as photos, takes real time rather than frames); false if still pending.
  bool run_frames_while(const std::function<bool()>& pending, double real_seconds = 30.0);
  [[nodiscard]] float now() const { return engine->clock().now(); }

  virtual void configure(engine::EngineConfig& /*config*/) {}

  std::unique_ptr<TempDir> temp_dir;
  std::filesystem::path data_dir;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace salon::test
