// Work done ahead: the preparation queue's order, slices and budget, atlases made a few
// triangles at a time equal to those made at once, and a paintable mesh finding the atlas
// made ahead for its content instead of making its own.

#include <gtest/gtest.h>

#include <memory>

#include "engine/painting/painting_system.h"
#include "engine/painting/texel_atlas.h"
#include "platform/mesh_builders.h"
#include "platform/painting.h"
#include "platform/preparation.h"
#include "platform/renderers.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

using engine::TexelAtlas;

// A sphere skinned to three bones by height: the top and bottom follow one bone each, the
// middle band blends two, so the atlas has bound and blended groups.
std::shared_ptr<Mesh> skinned_sphere() {
  auto mesh = meshes::make_sphere(0.5f, 24, 16);
  std::vector<glm::u8vec4> bones;
  std::vector<glm::vec4> weights;
  for (const glm::vec3& p : mesh->positions()) {
    if (p.y > 0.15f) {
      bones.emplace_back(1, 0, 0, 0);
      weights.emplace_back(1, 0, 0, 0);
    } else if (p.y < -0.15f) {
      bones.emplace_back(2, 0, 0, 0);
      weights.emplace_back(1, 0, 0, 0);
    } else {
      bones.emplace_back(1, 2, 0, 0);
      weights.emplace_back(0.6f, 0.4f, 0, 0);
    }
  }
  mesh->set_bones(std::move(bones), std::move(weights));
  return mesh;
}

void expect_same_atlas(const TexelAtlas& a, const TexelAtlas& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.content_key, b.content_key);
  EXPECT_EQ(a.covered_count, b.covered_count);
  EXPECT_EQ(a.covered, b.covered);
  ASSERT_EQ(a.groups.size(), b.groups.size());
  for (std::size_t g = 0; g < a.groups.size(); ++g) {
    const engine::AtlasGroup &x = a.groups[g], &y = b.groups[g];
    EXPECT_EQ(x.bone, y.bone) << "group " << g;
    EXPECT_EQ(x.dims, y.dims) << "group " << g;
    EXPECT_EQ(x.cell, y.cell) << "group " << g;
    EXPECT_EQ(x.cell_start, y.cell_start) << "group " << g;
    EXPECT_EQ(x.vertices, y.vertices) << "group " << g;
    ASSERT_EQ(x.samples.size(), y.samples.size()) << "group " << g;
    for (std::size_t s = 0; s < x.samples.size(); ++s) {
      ASSERT_EQ(x.samples[s].texel, y.samples[s].texel) << "group " << g << " sample " << s;
      ASSERT_EQ(x.samples[s].position, y.samples[s].position) << "group " << g << " sample " << s;
    }
  }
}

class AtlasSlicesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AtlasSlicesTest, AnAtlasMadeInSlicesEqualsOneMadeAtOnce) {
  const auto mesh = skinned_sphere();
  const auto whole = engine::build_texel_atlas(mesh, 128, 96);
  ASSERT_GT(whole->covered_count, 1000u);
  ASSERT_GE(whole->groups.size(), 3u) << "two bound groups and a blended one";
  engine::TexelAtlasBuilder builder(mesh, 128, 96);
  int steps = 0;
  while (!builder.step(GetParam())) ++steps;
  EXPECT_TRUE(builder.done());
  const std::size_t triangles = mesh->triangle_count();
  EXPECT_GE(static_cast<std::size_t>(steps), triangles / GetParam()) << "it was cut up";
  const auto sliced = builder.finish();
  ASSERT_TRUE(sliced);
  expect_same_atlas(*sliced, *whole);
  EXPECT_EQ(sliced->mesh.lock(), mesh);
}

INSTANTIATE_TEST_SUITE_P(TrianglesPerSlice, AtlasSlicesTest, ::testing::Values(1, 7, 64, 5000));

class PreparationTest : public test::EngineTest {};

TEST_F(PreparationTest, StepsRunInOrderEachUntilDoneAndMayAddMore) {
  start_scene([] {});
  std::vector<std::string> ran;
  int slices = 0;
  prepare::add([&] {
    ran.push_back("first");
    return true;
  });
  prepare::add([&] {
    ran.push_back("sliced " + std::to_string(++slices));
    if (slices == 1)
      prepare::add([&] {
        ran.push_back("added");
        return true;
      });
    return slices == 3;
  });
  prepare::add([&] {
    ran.push_back("last");
    return true;
  });
  EXPECT_TRUE(prepare::pending());
  EXPECT_TRUE(prepare::run(0.0f)) << "a headless run does it all, whatever the budget";
  EXPECT_FALSE(prepare::pending());
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "sliced 1", "sliced 2", "sliced 3", "last",
                                           "added"}));
}

TEST_F(PreparationTest, AWindowsBudgetRunsAtLeastOneCallAFrameAndStopsWhenSpent) {
  engine::Preparation queue;
  int calls = 0;
  queue.add([&] { return ++calls == 4; });
  EXPECT_FALSE(queue.run(0.0));
  EXPECT_EQ(calls, 1) << "no time left: one call, then the next frame";
  EXPECT_FALSE(queue.run(0.0));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(queue.run(1000.0));
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(queue.run(0.0)) << "nothing left";
  EXPECT_EQ(calls, 4);
}

// A queue on a clock the steps move: each call of a step takes the milliseconds it is given.
struct TimedQueue {
  double now = 0.0;
  engine::Preparation queue{[this] { return now; }};
  std::vector<std::string> ran;
  void add(std::string name, std::vector<double> calls_ms) {
    auto left = std::make_shared<std::vector<double>>(std::move(calls_ms));
    queue.add([this, name = std::move(name), left] {
      now += left->front();
      left->erase(left->begin());
      ran.push_back(name);
      return left->empty();
    });
  }
};

TEST_F(PreparationTest, AFrameOfPlayStartsACallOnlyWhereItsRoomHoldsTheDearestOfLate) {
  TimedQueue t;
  t.add("dear", {5.0});
  t.add("slices", std::vector<double>(40, 0.25));
  t.add("plain", std::vector<double>(40, 1.0));
  t.add("dear again", {5.0});
  // Nothing measured yet: a call is taken as free.
  EXPECT_FALSE(t.queue.run_in_room(1.0, 3.0));
  EXPECT_EQ(t.ran, std::vector<std::string>{"dear"}) << "one call, then the budget is spent";
  EXPECT_DOUBLE_EQ(t.queue.dearest_recent_call_ms(), 5.0);
  // A 5 ms call was seen: a frame with less room left than that starts none.
  for (double room : {0.0, 2.0, 4.9}) {
    EXPECT_FALSE(t.queue.run_in_room(1.0, room));
    EXPECT_EQ(t.ran.size(), 1u) << "room " << room;
  }
  // With room, calls go on for the budget, and stop once the room left no longer holds one.
  EXPECT_FALSE(t.queue.run_in_room(1.0, 20.0));
  EXPECT_EQ(t.ran.size(), 1u + 4u) << "four slices fill the millisecond";
  EXPECT_FALSE(t.queue.run_in_room(100.0, 7.0));
  EXPECT_EQ(t.ran.size(), 5u + 9u) << "slices until 5 ms of the 7 are all that is left";
  // The slices, shorter than any dear call, never push it out of the recent ones; calls of a
  // millisecond do once there are enough of them.
  while (t.ran.back() == "slices") ASSERT_FALSE(t.queue.run_in_room(0.25, 20.0));
  EXPECT_DOUBLE_EQ(t.queue.dearest_recent_call_ms(), 5.0);
  for (std::size_t i = 1; i < engine::Preparation::kRecentCalls; ++i)
    ASSERT_FALSE(t.queue.run_in_room(1.0, 20.0));
  EXPECT_DOUBLE_EQ(t.queue.dearest_recent_call_ms(), 1.0);
  const std::size_t before = t.ran.size();
  EXPECT_FALSE(t.queue.run_in_room(1.0, 1.5));
  EXPECT_EQ(t.ran.size(), before + 1u);
  EXPECT_EQ(t.ran.back(), "plain");
}

TEST_F(PreparationTest, AQueueThatNeverFindsRoomStillCallsOnceInAWhile) {
  TimedQueue t;
  t.add("dear", {8.0});
  t.add("dear again", {8.0, 8.0});
  EXPECT_FALSE(t.queue.run_in_room(1.0, 20.0));
  for (int frame = 1; frame < engine::Preparation::kMostFramesWithoutRoom; ++frame)
    ASSERT_FALSE(t.queue.run_in_room(1.0, 0.0)) << frame;
  EXPECT_EQ(t.ran.size(), 1u);
  EXPECT_FALSE(t.queue.run_in_room(1.0, 0.0));
  EXPECT_EQ(t.ran, (std::vector<std::string>{"dear", "dear again"})) << "one call, no more";
  EXPECT_FALSE(t.queue.run_in_room(1.0, 0.0)) << "and the wait starts again";
  EXPECT_EQ(t.ran.size(), 2u);
  EXPECT_TRUE(t.queue.run_in_room(1.0, 9.0));
  EXPECT_EQ(t.ran.size(), 3u);
}

TEST_F(PreparationTest, AQueueWaitingForRoomAsksForLessAsTheFramesGoBy) {
  TimedQueue t;
  t.add("long", {8.0});  // the machine was busy elsewhere
  t.add("next", {4.0, 4.0});
  EXPECT_FALSE(t.queue.run_in_room(1.0, 20.0));
  // 6 ms of room: 8 ms asked for at first, 6 after some 57 frames without room.
  int frames = 0;
  while (t.ran.size() == 1u && frames < 200) {
    (void)t.queue.run_in_room(1.0, 6.0);
    ++frames;
  }
  EXPECT_EQ(t.ran.size(), 2u);
  EXPECT_GT(frames, 50);
  EXPECT_LT(frames, 65);
  // A call made in room asks for the dearest recent call in full again.
  EXPECT_FALSE(t.queue.run_in_room(1.0, 6.0)) << "8 ms is still among the recent calls";
  EXPECT_EQ(t.ran.size(), 2u);
}

TEST_F(PreparationTest, AHeadlessFrameCallsAStepThatNeverEndsABoundedNumberOfTimes) {
  start_scene([] {});
  std::size_t calls = 0;
  prepare::add([&] {
    ++calls;
    return false;
  });
  EXPECT_FALSE(prepare::run(1e9f));
  EXPECT_EQ(calls, engine::Preparation::kHeadlessCallsPerFrame);
  EXPECT_TRUE(prepare::pending());
}

TEST_F(PreparationTest, AnEngineGoingAwayWithStepsLeftLetsGoOfWhatTheyHold) {
  start_scene([] {});
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  prepare::add([held] { return false; });
  held.reset();
  painting::prepare_atlas(skinned_sphere(), 64, 64);
  auto* painting = engine::PaintingSystem::current();
  ASSERT_NE(painting, nullptr);
  EXPECT_EQ(painting->atlases_in_preparation(), 1u);
  engine.reset();
  EXPECT_TRUE(watch.expired());
}

class BackgroundPreparationTest : public test::EngineTest {
 protected:
  void configure(engine::EngineConfig& config) override { config.background_preparation_ms = 5.0; }
};

TEST_F(BackgroundPreparationTest, FramesOfPlayRunTheQueueButNotOneThatBuiltASceneNorWhileAway) {
  engine->scene_list().add("First", [] {});
  engine->scene_list().add("Second", [] {});
  engine->start(0);
  int calls = 0;
  prepare::add([&] { return ++calls == 1000000; });
  run_frames(1);
  const int after_one = calls;
  EXPECT_GT(after_one, 0) << "an ordinary frame gives it a slice";
  engine->request_load(1);
  run_frames(1);
  EXPECT_EQ(calls, after_one) << "the frame that built a scene has paid enough";
  engine->set_in_background(true);
  run_frames(2);
  EXPECT_EQ(calls, after_one) << "nothing runs while the app is away";
  engine->set_in_background(false);
  run_frames(1);
  EXPECT_GT(calls, after_one);
  EXPECT_TRUE(prepare::pending());
}

TEST_F(PreparationTest, WithoutABudgetForPlayOnlyALoadingScreenRunsTheQueue) {
  start_scene([] {});
  int calls = 0;
  prepare::add([&] { return ++calls == 3; });
  run_frames(5);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(prepare::run(0.0f));
  EXPECT_EQ(calls, 3);
}

class PreparedAtlasTest : public test::EngineTest {
 protected:
  // A paintable object drawing `mesh` with a texture of `size` texels a side.
  static PaintableMesh& paintable(std::shared_ptr<Mesh> mesh, int size) {
    GameObject& o = create_object("Painted");
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = std::move(mesh);
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->set_main_texture(std::make_shared<Texture>(size, size, glm::u8vec4(255)));
    r.shared_material = material;
    return o.add_component<PaintableMesh>();
  }
};

TEST_F(PreparedAtlasTest, AMeshOfTheSameContentFindsTheAtlasMadeAhead) {
  start_scene([] {});
  const auto ahead = skinned_sphere();
  painting::prepare_atlas(ahead, 64, 64);
  painting::prepare_atlas(ahead->copy(), 64, 64);  // the same content: made once
  auto& system = *engine::PaintingSystem::current();
  EXPECT_EQ(system.atlases_in_preparation(), 1u);
  EXPECT_TRUE(prepare::run(0.0f));
  EXPECT_EQ(system.atlases_in_preparation(), 0u);
  const auto scene_mesh = skinned_sphere();  // built anew by the scene
  PaintableMesh& painted = paintable(scene_mesh, 64);
  const auto atlas = system.prepare(painted)->atlas;
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->mesh.lock(), ahead) << "the scene did not make an atlas of its own";
  expect_same_atlas(*atlas, *engine::build_texel_atlas(scene_mesh, 64, 64));
  // Another texture size is another atlas.
  EXPECT_NE(system.prepare(paintable(skinned_sphere(), 32))->atlas->mesh.lock(), ahead);
}

TEST_F(PreparedAtlasTest, AnAtlasNeededBeforeItsPreparationEndsIsFinishedThenAndEqual) {
  start_scene([] {});
  const auto ahead = skinned_sphere();
  painting::prepare_atlas(ahead, 64, 64);
  auto& system = *engine::PaintingSystem::current();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(system.prepare_atlas_step());
  const auto scene_mesh = skinned_sphere();
  const auto atlas = system.prepare(paintable(scene_mesh, 64))->atlas;
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->mesh.lock(), ahead) << "the slices made so far are not thrown away";
  EXPECT_EQ(system.atlases_in_preparation(), 0u);
  expect_same_atlas(*atlas, *engine::build_texel_atlas(scene_mesh, 64, 64));
  EXPECT_TRUE(prepare::run(0.0f)) << "the queued step finds nothing left";
}

}  // namespace
}  // namespace salon
