// What the tools' rays cost against the pet: single ray casts on the real dog's triangle-mesh
// collider (each syncs the scene first, as the game's casts do), a batch of particle paths
// after one sync, and the rebuild after re-baking the pose into the collider.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/dog_model.h"
#include "content/layers.h"
#include "content/mesh_kit.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace salon {
namespace {

struct DogScene {
  DogScene() {
    char name[] = "/tmp/salon-bench-XXXXXX";
    dir = mkdtemp(name);
    engine::EngineConfig config;
    config.data_dir = dir;
    engine = std::make_unique<engine::Engine>(config);
    engine->scene_list().add(
        "Dog", [this] { parts = content::build_dog(kit, content::DogLook{}, glm::vec3(0.0f)); });
    engine->start(0);
    engine->frame(1.0 / 60.0);
    physics = engine->system<engine::PhysicsSystem>();
    // Rays from a ring around the pet towards its middle, as the raised pointer ray meets it.
    for (int i = 0; i < 64; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 64.0f;
      const glm::vec3 from(2.0f * std::sin(a), 0.3f + 0.01f * static_cast<float>(i),
                           2.0f * std::cos(a));
      rays.push_back(Ray{from, glm::normalize(glm::vec3(0, 0.5f, 0) - from)});
    }
  }
  ~DogScene() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  [[nodiscard]] std::size_t triangles() const {
    return parts.rig->game_object().get_component<MeshCollider>()->shared_mesh()->triangle_count();
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> engine;
  content::MeshKit kit;
  content::DogParts parts;
  engine::PhysicsSystem* physics = nullptr;
  std::vector<Ray> rays;
};

DogScene& scene() {
  static DogScene s;
  return s;
}

void BM_RaycastDogMesh(benchmark::State& state) {
  DogScene& s = scene();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto hit = physics::raycast(s.rays[i++ % s.rays.size()], 5.0f,
                                content::layers::mask(content::layers::kPet));
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  if (hits == 0) state.SkipWithError("no ray met the dog");
  state.SetItemsProcessed(state.iterations());
  state.counters["triangles"] = static_cast<double>(s.triangles());
}
BENCHMARK(BM_RaycastDogMesh);

// The same ray with a foam station's 1400 bubble triggers around the pet: every cast first
// walks the scene for changed colliders.
void BM_RaycastDogAmongBubbles(benchmark::State& state) {
  DogScene& s = scene();
  std::vector<GameObject*> bubbles;
  for (int i = 0; i < 1400; ++i) {
    GameObject& o = create_object("Bubble");
    o.set_layer(content::layers::kBubbles);
    const float a = 0.0045f * static_cast<float>(i);
    o.transform().set_position({0.6f * std::sin(a * 7.0f), 0.2f + 0.0005f * static_cast<float>(i),
                                0.6f * std::cos(a * 7.0f)});
    auto& c = o.add_component<SphereCollider>();
    c.radius = 0.05f;
    c.is_trigger = true;
    bubbles.push_back(&o);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto hit = physics::raycast(s.rays[i++ % s.rays.size()], 5.0f,
                                content::layers::mask(content::layers::kPet));
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  for (GameObject* o : bubbles) destroy(*o);
  s.engine->frame(1.0 / 60.0);
}
BENCHMARK(BM_RaycastDogAmongBubbles);

// A jet's worth of particle paths after one sync, as the particle pass casts them.
void BM_ParticlePathsOnDog(benchmark::State& state) {
  DogScene& s = scene();
  std::vector<engine::PathHit> out;
  const auto paths = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    s.physics->sync();
    for (std::size_t i = 0; i < paths; ++i) {
      const Ray& ray = s.rays[i % s.rays.size()];
      s.physics->cast_path(ray.origin, ray.origin + ray.direction * 3.0f, ~0u, true, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths));
}
BENCHMARK(BM_ParticlePathsOnDog)->Arg(500);

// The pet's collider re-takes its pose's shape (on entering the menu).
void BM_RebuildDogCollider(benchmark::State& state) {
  DogScene& s = scene();
  auto& collider = *s.parts.rig->game_object().get_component<MeshCollider>();
  for (auto _ : state) {
    auto baked = std::make_shared<Mesh>();
    s.parts.rig->bake_mesh(*baked);
    collider.set_shared_mesh(baked);
    s.physics->sync();
  }
}
BENCHMARK(BM_RebuildDogCollider)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace salon
