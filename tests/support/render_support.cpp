/*
 * Adds a headless renderer to an engine; a missing GL context is recorded as a failure without
 * ending the test, so callers must check for null.
 */
#include "support/render_support.h"

#include <gtest/gtest.h>

namespace salon::test {

engine::RenderSystem* install_render_system(engine::Engine& engine, bool photo_thread) {
  engine::GlContextOptions options;
  options.photo_thread = photo_thread;
  options.screen_size = {engine.config().screen_width, engine.config().screen_height};
  options.headless = true;
  auto& system = engine.add_system<engine::RenderSystem>(options);
  if (!system.ready()) {
    ADD_FAILURE() << "no GL context for the renderer: " << system.error();
    return nullptr;
  }
  return &system;
}

}  // namespace salon::test
