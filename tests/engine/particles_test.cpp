// Emitters: play, stop and "is playing" as the tools rely on them.

#include "platform/particles.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace salon {
namespace {

// Takes a parent emitter and its child through play, stop, activation and running out, checking
// the playing state apart from whether particles remain. SetUp builds the pair and runs one frame,
// so each test starts from fresh emitters.
class ParticlesTest : public test::EngineTest {
 protected:
  ParticleEmitter* emitter = nullptr;
  ParticleEmitter* child = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      auto& o = create_object("Jet");
      emitter = &o.add_component<ParticleEmitter>();
      child = &create_object("Drops", &o).add_component<ParticleEmitter>();
    });
    run_frames(1);
  }
};

TEST_F(ParticlesTest, StopReadsFalseAtOnceWhileParticlesLiveOn) {
  emitter->play();
  run_frames(10);
  ASSERT_TRUE(emitter->is_playing());
  ASSERT_FALSE(emitter->particles().empty());
  emitter->stop();
  EXPECT_FALSE(emitter->is_playing());
  EXPECT_FALSE(child->is_playing()) << "stop acts on child emitters too";
  EXPECT_FALSE(emitter->particles().empty());
  emitter->play();  // may restart at once
  EXPECT_TRUE(emitter->is_playing());
}

TEST_F(ParticlesTest, PlayOnAnInactiveObjectDoesNothingAndHidingClears) {
  emitter->game_object().set_active(false);
  emitter->play();
  EXPECT_FALSE(emitter->is_playing());
  emitter->game_object().set_active(true);
  EXPECT_FALSE(emitter->is_playing()) << "activation starts only play-on-activation emitters";
  child->play_on_activation = true;
  // Only the parent is switched, yet this counts as an activation for the child too.
  emitter->game_object().set_active(false);
  emitter->game_object().set_active(true);
  EXPECT_TRUE(child->is_playing());
  run_frames(5);
  emitter->game_object().set_active(false);
  EXPECT_FALSE(child->is_playing());
  EXPECT_TRUE(child->particles().empty());
}

TEST_F(ParticlesTest, AOneShotEndsWhenItsDurationHasPassedAndItsParticlesAreGone) {
  // Duration and lifetime are shortened on the parent alone, so the child is taken out of the
  // timing.
  child->game_object().set_active(false);
  emitter->looping = false;
  emitter->duration = 0.2f;
  emitter->lifetime = 0.3f;
  emitter->play();
  // At 0.3 s emission has ended at 0.2 s, but a particle born just before that lives until nearly
  // 0.5 s; the second wait ends near 0.7 s, past them all.
  run_until(now() + 0.3f);
  EXPECT_TRUE(emitter->is_playing()) << "particles still alive";
  run_until(now() + 0.4f);
  EXPECT_FALSE(emitter->is_playing());
  EXPECT_TRUE(emitter->particles().empty());
}

}  // namespace
}  // namespace salon
