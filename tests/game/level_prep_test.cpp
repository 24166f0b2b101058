// The first level made partly ahead while the splash shows: the level built after its
// preparation is the level built without it, its paint atlases are found made, each build
// owns its meshes, and the splash stays until the preparation is done.

#include "content/level_prep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <typeinfo>

#include "content/dog_model.h"
#include "content/level_data.h"
#include "content/level_scene.h"
#include "content/palette.h"
#include "content/scenes.h"
#include "content/ui_pictures.h"
#include "engine/core/preparation.h"
#include "engine/painting/painting_system.h"
#include "engine/painting/texel_atlas.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "platform/painting.h"
#include "platform/preparation.h"
#include "platform/renderers.h"
#include "platform/scene_list.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

// The mesh and texture side a paintable object paints.
struct Painted {
  std::shared_ptr<Mesh> mesh;
  int size = 0;
};

Painted painted_of(GameObject& o) {
  if (auto* r = o.get_component<SkinnedMeshRenderer>())
    return {r->mesh, r->material().main_texture()->width()};
  auto* r = o.get_component<MeshRenderer>();
  return {r->mesh, r->material().main_texture()->width()};
}

// Every object of the scene by its path: what it holds and how its meshes are made.
std::map<std::string, std::string> describe_scene() {
  std::map<std::string, std::string> out;
  for (GameObject* o : engine::World::current().object_list()) {
    std::string path = o->name();
    for (Transform* p = o->transform().parent() ? &o->transform().parent()->transform() : nullptr;
         p; p = p->parent() ? &p->parent()->transform() : nullptr)
      path = p->game_object().name() + "/" + path;
    std::ostringstream what;
    what << o->active_self() << " layer " << o->layer();
    for (const auto& c : o->components()) what << " " << typeid(*c).name();
    const auto mesh_digest = [&what](const std::shared_ptr<Mesh>& mesh) {
      if (mesh) what << " mesh " << engine::texel_atlas_key(*mesh, 0, 0);
    };
    if (auto* r = o->get_component<MeshRenderer>()) mesh_digest(r->mesh);
    if (auto* r = o->get_component<SkinnedMeshRenderer>()) mesh_digest(r->mesh);
    if (auto* p = o->get_component<PaintableMesh>(); p && p->texture()) {
      const auto px = p->texture()->pixels();
      what << " paint " << p->texture()->width() << " "
           << std::accumulate(px.begin(), px.end(), std::uint64_t{0});
    }
    out[path + "#" + std::to_string(out.size())] = what.str();
  }
  return out;
}

std::vector<GameObject*> paintables() {
  std::vector<GameObject*> out;
  for (GameObject* o : engine::World::current().object_list())
    if (o->get_component<PaintableMesh>()) out.push_back(o);
  return out;
}

class LevelPrepTest : public test::EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    install();
  }
  void install() {
    test::install_render_system(*engine);
    content::register_scenes(engine->scene_list());
  }
  // A new run on a data directory of its own, as a second launch would be.
  void relaunch() {
    engine.reset();
    other_dir = std::make_unique<test::TempDir>();
    engine::EngineConfig config;
    config.data_dir = other_dir->path();
    engine = std::make_unique<engine::Engine>(config);
    install();
  }
  engine::PaintingSystem& painting() { return *engine::PaintingSystem::current(); }
  std::unique_ptr<test::TempDir> other_dir;
};

TEST_P(LevelPrepTest, ALevelBuiltAfterItsPreparationIsTheLevelBuiltWithoutIt) {
  const int scene = GetParam();
  content::forget_dog_meshes();
  engine->start(scene);
  run_frames(1);
  EXPECT_EQ(painting().atlases_made_at_need(), 3u) << "skin, coat and markings";
  const auto unprepared = describe_scene();

  relaunch();
  content::forget_dog_meshes();  // made again, in steps this time
  content::prepare_level(scene - content::kFirstLevelScene);
  EXPECT_TRUE(prepare::run(0.0f));
  engine->start(scene);
  run_frames(1);
  EXPECT_EQ(painting().atlases_made_at_need(), 0u) << "every atlas was made ahead";
  EXPECT_EQ(describe_scene(), unprepared);
  // The atlases made ahead are those of the meshes the level paints.
  const auto objects = paintables();
  ASSERT_EQ(objects.size(), 3u);
  for (GameObject* o : objects) {
    auto* state = painting().prepare(*o->get_component<PaintableMesh>());
    ASSERT_TRUE(state && state->atlas) << o->name();
    const Painted p = painted_of(*o);
    const auto fresh = engine::build_texel_atlas(p.mesh, p.size, p.size);
    EXPECT_EQ(state->atlas->covered, fresh->covered) << o->name();
    EXPECT_EQ(state->atlas->content_key, fresh->content_key) << o->name();
    EXPECT_NE(state->atlas->mesh.lock(), p.mesh) << o->name() << ": made from the prepared mesh";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPrepTest,
                         ::testing::Values(content::kFirstLevelScene,
                                           content::kFirstLevelScene + content::kLevelCount - 1));

// The sound effects are made once for the run, so only a run's first preparation queues them.
// What was queued is counted in a process of its own: another test of this binary may have
// queued them already. Neither look's dog is made yet, so both ask for a dog and its atlases.
int sounds_queued_once(engine::Preparation& queue) {
  const auto queued_by = [&queue](int level) {
    const std::size_t before = queue.size();
    content::prepare_level(level);
    return queue.size() - before;
  };
  const std::size_t first = queued_by(0);
  const std::size_t second = queued_by(content::kLevelCount - 1);
  std::fprintf(stderr, "the first queued %zu steps, the second %zu\n", first, second);
  return first > second && second > 0 ? 0 : 1;
}

class LevelPrepSoundsTest : public test::EngineTest {};

TEST_F(LevelPrepSoundsTest, OnlyTheRunsFirstPreparationQueuesTheSounds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(sounds_queued_once(engine->preparation())), ::testing::ExitedWithCode(0),
              "");
}

class LevelMeshesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::install_render_system(*engine);
    content::register_scenes(engine->scene_list());
  }
};

TEST_F(LevelMeshesTest, EachBuildOwnsItsMeshesSoAChangeStaysInItsLevel) {
  engine->start(content::kFirstLevelScene);
  run_frames(1);
  std::map<std::string, std::uint64_t> first;
  std::vector<std::shared_ptr<Mesh>> first_meshes;
  for (GameObject* o : paintables()) {
    const Painted p = painted_of(*o);
    first[o->name()] = engine::texel_atlas_key(*p.mesh, 0, 0);
    first_meshes.push_back(p.mesh);
    // An edit in place, as a deformer of its own copy might make.
    std::vector<glm::vec3> moved = p.mesh->positions();
    for (glm::vec3& v : moved) v.y += 1.0f;
    p.mesh->set_positions(std::move(moved));
  }
  ASSERT_EQ(first.size(), 3u);
  engine->request_load(content::kFirstLevelScene);  // the level again
  run_frames(2);
  for (GameObject* o : paintables()) {
    const Painted p = painted_of(*o);
    EXPECT_EQ(engine::texel_atlas_key(*p.mesh, 0, 0), first[o->name()])
        << o->name() << " took the edited mesh";
    for (const auto& m : first_meshes) EXPECT_NE(p.mesh, m) << o->name();
  }
}

class SplashPrepTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::install_render_system(*engine);
    content::register_scenes(engine->scene_list());
  }
  bool reached(int scene, float limit) {
    while (now() < limit) {
      run_frames(1);
      if (scenes::active().build_index == scene) return true;
    }
    return false;
  }
};

TEST_F(SplashPrepTest, TheSplashWaitsForThePreparationAndPreparesTheStoredLevel) {
  settings::set_int("Level", content::kFirstLevelScene + 2);
  engine->start(content::kSplashScene);
  bool released = false;
  int calls = 0;
  prepare::add([&] {
    ++calls;
    return released;
  });
  EXPECT_FALSE(reached(content::kLoaderScene, 6.0f)) << "left with work still queued";
  EXPECT_GT(calls, 100) << "asked again every frame";
  released = true;
  EXPECT_TRUE(reached(content::kLoaderScene, 8.0f));
  EXPECT_FALSE(prepare::pending());
  EXPECT_TRUE(reached(content::kFirstLevelScene + 2, 9.0f));
  run_frames(1);
  EXPECT_EQ(engine::PaintingSystem::current()->atlases_made_at_need(), 0u)
      << "the stored level's atlases were made during the splash";
}

TEST_F(SplashPrepTest, TheSplashSendsTheLevelsPicturesToTheGpuAhead) {
  engine->start(content::kSplashScene);
  ASSERT_TRUE(reached(content::kLoaderScene, 8.0f));
  auto* render = engine::RenderSystem::current();
  ASSERT_NE(render, nullptr);
  // Among them the album's page, the biggest, on a panel the menu does not show.
  for (const auto& picture :
       {content::panel_picture({980, 1460}, content::palette::kCream), content::coin_picture(),
        content::icon_picture(content::Icon::Scissors),
        content::plate_picture(content::palette::kCoral)})
    EXPECT_FALSE(render->renderer().upload(*picture->texture()))
        << picture->texture()->width() << "x" << picture->texture()->height() << " sent again";
  // One the splash never heard of is sent at its first need, as before.
  EXPECT_TRUE(render->renderer().upload(
      *content::plate_picture(content::palette::kCoral, {123, 45})->texture()));
}

}  // namespace
}  // namespace salon
