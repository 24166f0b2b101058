#include "support/engine_fixture.h"

#include <random>

namespace salon::test {

std::filesystem::path make_temp_dir(const std::string& prefix) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(dir)) return dir;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

void EngineTest::SetUp() {
  data_dir = make_temp_dir("salon-test");
  engine::EngineConfig config;
  config.headless = true;
  config.data_dir = data_dir;
  configure(config);
  engine = std::make_unique<engine::Engine>(config);
}

void EngineTest::TearDown() {
  engine.reset();
  std::error_code ec;
  std::filesystem::remove_all(data_dir, ec);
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

}  // namespace salon::test
