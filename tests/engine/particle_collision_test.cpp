// Particles against colliders: responses, painting points and the once-per-object hit hook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/particles.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Writes down the objects its emitter's particles hit; may disable what it hears about.
class HitLog : public ComponentOf<HitLog> {
 public:
  std::vector<std::string> hits;
  bool disable_collider = false;
  // The name is logged before the collider goes off, so the hit that disables it still counts.
  // With disable_collider set, the object must carry a collider, since the pointer is used
  // unchecked.
  void OnParticleCollision(GameObject& other) override {
    hits.push_back(other.name());
    if (disable_collider) other.get_component<Collider>()->set_enabled(false);
  }
};

class ParticleCollisionTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      GameObject& jet = create_object("Jet");
      jet.transform().set_position({0, 0, -2});
      log = &jet.add_component<HitLog>();  // ahead of the emitter: every component hears
      emitter = &jet.add_component<ParticleEmitter>();
      // With no steady rate and no cone, the burst is the only source and its particles fly along
      // one line, so the tests can expect exact counts and one hit point.
      emitter->rate = 0.0f;
      emitter->burst = 30;
      emitter->cone_degrees = 0.0f;
      emitter->start_speed = 10.0f;
      // Outlasts the flight: 1.5 units from z = -2 to the box's face at z = -0.5 take 0.15 s at
      // speed 10.
      emitter->lifetime = 2.0f;
      emitter->collide = true;
      emitter->send_hits = true;
      target = box("Bubble", {0, 0, 0});
    });
    run_frames(1);
  }

  // The size stays at its default, which puts the near face half a unit from the centre; the
  // expected hit points rest on that. The object owns the collider returned.
  BoxCollider* box(const std::string& name, glm::vec3 position) {
    GameObject& o = create_object(name);
    o.transform().set_position(position);
    return &o.add_component<BoxCollider>();
  }
  // Plays and runs frames until the first update with collisions, or a second has passed.
  void play_until_hit() {
    emitter->play();
    // Collisions last for one update only, so they are looked at after each frame. Names left in
    // the log from an earlier run would end the loop before its first frame.
    for (int i = 0; i < 60 && emitter->collisions().empty() && log->hits.empty(); ++i) {
      run_frames(1);
    }
  }

  ParticleEmitter* emitter = nullptr;
  HitLog* log = nullptr;
  BoxCollider* target = nullptr;
};

TEST_F(ParticleCollisionTest, ThirtyParticlesOnOneObjectMakeOneHookAndThirtyPaintPoints) {
  log->disable_collider = true;  // as the water does to a bubble
  // Sits after the first log on the same object, so its turn comes once the collider is already
  // disabled.
  auto& second = emitter->game_object().add_component<HitLog>();
  play_until_hit();
  ASSERT_EQ(emitter->collisions().size(), 30u) << "every point is kept for the brushes";
  for (const auto& c : emitter->collisions()) {
    EXPECT_NEAR(c.point.z, -0.5f, 1e-3f);
    EXPECT_NEAR(c.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(c.object.get(), &target->game_object());
  }
  EXPECT_EQ(log->hits, std::vector<std::string>{"Bubble"});
  EXPECT_TRUE(second.hits.empty()) << "the collider went disabled before the next hook";
  EXPECT_TRUE(emitter->particles().empty()) << "killed on contact";

  emitter->stop();
  emitter->play();
  // Half a second carries a particle 5 units, well past where the box stands.
  run_frames(30);
  EXPECT_EQ(log->hits.size(), 1u) << "a disabled collider is never hit again";
  EXPECT_TRUE(emitter->collisions().empty());
}

TEST_F(ParticleCollisionTest, TriggersArePassedUnlessTheEmitterHitsTriggers) {
  BoxCollider* foam = box("Foam", {0, 0, -1});
  // Spans z = -1.1 to -0.9, so particles meet it before the Bubble's face at -0.5.
  foam->size = {1, 1, 0.2f};
  foam->is_trigger = true;
  play_until_hit();
  EXPECT_EQ(log->hits, std::vector<std::string>{"Bubble"}) << "flew through the trigger";

  // Particles, collisions and logged names of the first run must all be gone, or play_until_hit
  // would stop on them.
  emitter->clear();
  emitter->stop();
  run_frames(1);
  log->hits.clear();
  emitter->hit_triggers = true;
  play_until_hit();
  EXPECT_EQ(log->hits, std::vector<std::string>{"Foam"}) << "the trigger first, no response";
  // From the foam's face to the Bubble's is 0.6 units, about four frames at speed 10.
  run_frames(10);
  EXPECT_EQ(log->hits, (std::vector<std::string>{"Foam", "Bubble"}));
  for (const auto& c : emitter->collisions()) EXPECT_EQ(c.object->name(), "Bubble");
}

TEST_F(ParticleCollisionTest, ZeroScaleCollidersAndOtherLayersAreNeverHit) {
  target->transform().set_local_scale({1, 0, 1});
  emitter->play();
  // Twenty frames cover about 3.3 units, from z = -2 to beyond the box's far side at 0.5.
  run_frames(20);
  EXPECT_TRUE(log->hits.empty());
  // Full size again, so that only the layer mask can explain the second miss.
  target->transform().set_local_scale({1, 1, 1});
  target->game_object().set_layer(4);
  emitter->collision_mask = ~(1u << 4);
  emitter->stop();
  emitter->play();
  run_frames(20);
  EXPECT_TRUE(log->hits.empty());
}

TEST_F(ParticleCollisionTest, CastsPerUpdateAreCapped) {
  emitter->max_casts = 5;
  // With hooks off the log stays empty, and play_until_hit ends on the collision list alone.
  emitter->send_hits = false;
  play_until_hit();
  EXPECT_EQ(emitter->collisions().size(), 5u);
  EXPECT_TRUE(log->hits.empty()) << "no hooks without send_hits";
}

TEST_F(ParticleCollisionTest, LocalParticlesCollideThroughTheEmittersWorldTransform) {
  // Turned to face +x and halved: particles fly along world +x at half speed.
  emitter->local_space = true;
  // At y = 5 the path clears the Bubble at the origin.
  emitter->transform().set_position({-2, 5, 0});
  emitter->transform().set_euler_angles({0, 90, 0});
  emitter->transform().set_local_scale(glm::vec3(0.5f));
  box("Side", {0, 5, 0});
  // Keeps the particle alive after the hit, so its stored position can be read below.
  emitter->response = ParticleEmitter::Response::Stick;
  emitter->burst = 1;
  play_until_hit();
  ASSERT_EQ(emitter->collisions().size(), 1u);
  EXPECT_NEAR(emitter->collisions()[0].point.x, -0.5f, 1e-3f);
  EXPECT_NEAR(emitter->collisions()[0].point.y, 5.0f, 1e-3f);
  EXPECT_EQ(log->hits, std::vector<std::string>{"Side"});
  ASSERT_EQ(emitter->particles().size(), 1u);
  // Local z = 3 is the hit point here: halved and turned to +x it adds 1.5 to the emitter's x of
  // -2, giving -0.5.
  const glm::vec3 held = emitter->transform().transform_point(emitter->particles()[0].position);
  EXPECT_NEAR(held.x, -0.5f, 1e-3f) << "held at the hit point, in the emitter's space";
  EXPECT_NEAR(held.y, 5.0f, 1e-3f);
}

struct ResponseCase {
  const char* name;
  ParticleEmitter::Response response;
  // Not read when the particle dies.
  float expected_speed_z;  // after the hit
  bool survives;
};

class ParticleResponseTest : public ParticleCollisionTest,
                             public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(ParticleResponseTest, TheResponseActsOnTheParticle) {
  emitter->response = GetParam().response;
  emitter->bounciness = 0.5f;
  emitter->burst = 1;
  play_until_hit();
  ASSERT_EQ(emitter->collisions().size(), 1u);
  ASSERT_EQ(emitter->particles().size(), GetParam().survives ? 1u : 0u);
  // A killed particle leaves the list empty, so there is no element 0 to look at.
  if (!GetParam().survives) return;
  const Particle& p = emitter->particles()[0];
  EXPECT_NEAR(p.velocity.z, GetParam().expected_speed_z, 1e-3f);
  EXPECT_LE(p.position.z, -0.5f) << "never inside the box";
  EXPECT_GT(p.position.z, -0.52f);
  // A copy, because p refers into the emitter's own list, which the next frames update.
  const glm::vec3 held = p.position;
  run_frames(5);
  ASSERT_EQ(emitter->particles().size(), 1u);
  if (GetParam().response == ParticleEmitter::Response::Stick) {
    EXPECT_EQ(emitter->particles()[0].position, held);
    EXPECT_TRUE(emitter->collisions().empty()) << "a held particle does not hit again";
  } else {
    // At speed -5, five frames take it about 0.4 back towards the jet.
    EXPECT_LT(emitter->particles()[0].position.z, held.z) << "flies back";
  }
}

// Bounce turns the incoming speed of 10 round and scales it by the bounciness of 0.5, hence -5.
// The names become the test suffixes.
INSTANTIATE_TEST_SUITE_P(
    Responses, ParticleResponseTest,
    ::testing::Values(ResponseCase{"Kill", ParticleEmitter::Response::Kill, 0.0f, false},
                      ResponseCase{"Bounce", ParticleEmitter::Response::Bounce, -5.0f, true},
                      ResponseCase{"Stick", ParticleEmitter::Response::Stick, 0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace salon
