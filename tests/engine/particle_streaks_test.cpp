// Streaked particles: a stretched emitter's quads lengthen along the motion seen on screen.

#include <gtest/gtest.h>

#include "engine/render/scene_view.h"
#include "platform/particles.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Puts one hand-made particle before a camera and measures its mesh bounds twice, first with the
// emitter's stretch untouched and then with it set. Each measurement builds the view directly, so
// no frame runs in between to move or age the particle.
class ParticleStreaks : public test::EngineTest {};

TEST_F(ParticleStreaks, AStretchedParticleIsLongAlongItsScreenMotionAndPlainOtherwise) {
  ParticleEmitter* emitter = nullptr;
  start_scene([&] {
    create_object("Eye").add_component<Camera>().is_main = true;
    emitter = &create_object("Jet").add_component<ParticleEmitter>();
  });
  run_frames(1);
  Particle p;
  p.position = {0, 0, 5};
  p.velocity = {2.0f, 0.0f, 3.0f};  // sideways on screen at 2 units/s, and away
  p.size = 0.1f;
  emitter->particles_for_update().push_back(p);

  const auto extent = [&] {
    engine::SceneViewBuilder builder;
    engine::View view;
    builder.build(*Camera::main(), view);
    EXPECT_EQ(view.items.size(), 1u);
    const Bounds b = view.items.at(0).mesh->bounds();
    return b.size();
  };
  const glm::vec3 plain = extent();
  EXPECT_NEAR(plain.x, 0.1f, 1e-5f);
  EXPECT_NEAR(plain.y, 0.1f, 1e-5f);

  emitter->stretch = 0.05f;
  const glm::vec3 streak = extent();
  // Width grows by sideways speed times stretch, 2 * 0.05 = 0.1, to 0.2; the whole velocity, about
  // 3.6, would give 0.28.
  EXPECT_NEAR(streak.x, 0.1f + 2.0f * 0.05f, 1e-5f);
  EXPECT_NEAR(streak.y, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace salon
