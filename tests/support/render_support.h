#pragma once
// For tests that need pictures: the real renderer on SDL's offscreen driver, installed on a
// headless engine at the engine's screen size, so captures and photo cameras give images.

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace salon::test {

// Null, with a test failure that says why, when no GL context can be had. Without the photo
// thread, camera renders are drawn on the main thread.
engine::RenderSystem* install_render_system(engine::Engine& engine, bool photo_thread = true);

}  // namespace salon::test
