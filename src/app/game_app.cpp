#include "app/game_app.h"

#include <cstdio>
#include <variant>

#include "content/scenes.h"
#include "engine/core/engine.h"

namespace salon::app {

int main_entry(int argc, const char* const* argv) {
  auto parsed = parse_command_line(argc, argv);
  if (auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "salon: %s\n%s", error->message.c_str(), usage_text().c_str());
    return 2;
  }
  return run_game(std::get<Options>(parsed));
}

int run_game(const Options& options) {
  engine::EngineConfig config;
  config.headless = options.headless;
  engine::Engine engine(config);
  content::register_scenes(engine.scene_list());
  engine.start(options.level.value_or(content::kSplashScene));
  const double max_seconds = options.max_seconds.value_or(5.0);
  while (engine.clock().now() < max_seconds) engine.frame(1.0 / 60.0);
  return 0;
}

}  // namespace salon::app
