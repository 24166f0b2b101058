// Mesh painting: the shaver's splats on the dog's fur, a splat's cost against the texture's
// size (alone, and with the draw that sends it to the GPU), one coverage reading, and building
// the texel atlas (once per mesh and texture size).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "content/dog_model.h"
#include "engine/backend/gl_context.h"
#include "engine/core/engine.h"
#include "engine/painting/painting_system.h"
#include "engine/render/renderer.h"
#include "platform/mesh_builders.h"
#include "platform/painting.h"
#include "platform/renderers.h"

namespace salon {
namespace {

struct BenchEngine {
  BenchEngine() {
    char name[] = "/tmp/salon-bench-XXXXXX";
    dir = mkdtemp(name);
    engine::EngineConfig config;
    config.data_dir = dir;
    engine = std::make_unique<engine::Engine>(config);
  }
  ~BenchEngine() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> engine;
};

// While the fur has no texture of its own, give it the one it would have: each part of the
// shell (one primitive, its uvs over the whole square) gets a cell of a 1024² atlas.
void texture_the_fur_if_needed(SkinnedMeshRenderer& fur) {
  if (fur.material().main_texture()) return;
  Mesh& mesh = *fur.mesh;
  std::vector<std::uint32_t> part(mesh.vertex_count());
  std::iota(part.begin(), part.end(), 0u);
  const auto root = [&](std::uint32_t v) {
    while (part[v] != v) v = part[v] = part[part[v]];
    return v;
  };
  const auto& idx = mesh.indices();
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    part[root(idx[t + 1])] = root(idx[t]);
    part[root(idx[t + 2])] = root(idx[t]);
  }
  std::vector<std::uint32_t> cell_of(mesh.vertex_count(), ~0u);
  std::uint32_t parts = 0;
  for (std::uint32_t v = 0; v < part.size(); ++v)
    if (cell_of[root(v)] == ~0u) cell_of[root(v)] = parts++;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(parts))));
  std::vector<glm::vec2> uvs = mesh.uvs();
  for (std::uint32_t v = 0; v < uvs.size(); ++v) {
    const std::uint32_t c = cell_of[root(v)];
    const glm::vec2 origin(static_cast<float>(c % side), static_cast<float>(c / side));
    uvs[v] = (origin + 0.05f + uvs[v] * 0.9f) / static_cast<float>(side);
  }
  mesh.set_uvs(std::move(uvs));
  fur.material().set_main_texture(
      std::make_shared<Texture>(1024, 1024, glm::u8vec4(255, 237, 209, 255)));
}

// The level's dog, its fur paintable, and points on the fur as drawn.
struct DogOnTable {
  DogOnTable() {
    bench.engine->scene_list().add("Dog", [this] {
      content::MeshKit kit;
      content::DogParts dog = content::build_dog(kit, content::DogLook{}, glm::vec3(0.0f));
      fur = dog.with_fur->get_component<SkinnedMeshRenderer>();
      texture_the_fur_if_needed(*fur);
      paintable = &dog.with_fur->add_component<PaintableMesh>();
      GameObject& watcher = create_object("CutChecker");
      counter = &watcher.add_component<CoverageCounter>();
      counter->target = paintable;
      cut = &create_object("Shaver").add_component<SphereBrush>();
      cut->radius = 0.06f;
      cut->mode = BrushMode::Replace;
      cut->channels = {false, false, false, true};
      cut->color = glm::vec4(0.0f);
      regrow = &create_object("Regrow").add_component<SphereBrush>();
      regrow->radius = cut->radius;
      regrow->mode = cut->mode;
      regrow->channels = cut->channels;
      regrow->color = glm::vec4(1.0f);
    });
    bench.engine->start(0);
    bench.engine->frame(1.0 / 60.0);
    painting = bench.engine->system<engine::PaintingSystem>();
    Mesh posed;
    fur->bake_mesh(posed);
    const glm::mat4 to_world = fur->transform().local_to_world();
    for (std::size_t i = 0; i < 1024; ++i) {
      const std::size_t v = (i * 7919) % posed.vertex_count();
      points.push_back(glm::vec3(to_world * glm::vec4(posed.positions()[v], 1.0f)));
      normals.push_back(glm::normalize(glm::mat3(to_world) * posed.normals()[v]));
    }
  }

  BenchEngine bench;
  SkinnedMeshRenderer* fur = nullptr;
  PaintableMesh* paintable = nullptr;
  CoverageCounter* counter = nullptr;
  SphereBrush* cut = nullptr;
  SphereBrush* regrow = nullptr;
  engine::PaintingSystem* painting = nullptr;
  std::vector<glm::vec3> points;
  std::vector<glm::vec3> normals;
};

DogOnTable& dog() {
  static DogOnTable d;
  return d;
}

// As the shaver paints each physics step: the targets gathered, then one splat. The brush
// alternates cutting and regrowing so every splat really writes.
void BM_ShaverSplatOnTheDog(benchmark::State& state) {
  DogOnTable& d = dog();
  std::size_t i = 0, texels = 0;
  for (auto _ : state) {
    const auto targets = d.painting->collect_targets();
    const SphereBrush& brush = (i / d.points.size()) % 2 ? *d.regrow : *d.cut;
    texels += d.painting->splat(targets, brush, d.points[i % d.points.size()],
                                engine::PaintingSystem::axes_along(d.normals[i % d.points.size()]));
    ++i;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(i));
  state.counters["texels_per_splat"] = static_cast<double>(texels) / static_cast<double>(i);
  state.counters["texture_side"] = d.paintable->texture()->width();
}
BENCHMARK(BM_ShaverSplatOnTheDog);

// Many splats in one update (a spray's particle hits) share one gathering of the targets.
void BM_SpraySplatsSharingTargets(benchmark::State& state) {
  DogOnTable& d = dog();
  const auto targets = d.painting->collect_targets();
  std::size_t i = 0;
  for (auto _ : state) {
    const SphereBrush& brush = (i / d.points.size()) % 2 ? *d.regrow : *d.cut;
    benchmark::DoNotOptimize(
        d.painting->splat(targets, brush, d.points[i % d.points.size()],
                          engine::PaintingSystem::axes_along(d.normals[i % d.points.size()])));
    ++i;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(i));
}
BENCHMARK(BM_SpraySplatsSharingTargets);

// One completed count, as the counter publishes it each interval (kept up to date at each
// write, so no scan of the texture).
void BM_CoverageReading(benchmark::State& state) {
  DogOnTable& d = dog();
  for (auto _ : state) {
    d.painting->count_now(*d.counter);
    benchmark::DoNotOptimize(d.counter->ratio_a());
  }
}
BENCHMARK(BM_CoverageReading);

// The same splat, touching the same texels, on textures from 256² to 4096²: a card whose uvs
// cover a fixed 128 × 128 texels of each.
void BM_SplatAgainstTextureSize(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  BenchEngine bench;
  PaintableMesh* paintable = nullptr;
  SphereBrush* brush = nullptr;
  bench.engine->scene_list().add("Card", [&] {
    GameObject& card = create_object("Card");
    auto& r = card.add_component<MeshRenderer>();
    r.mesh = meshes::make_quad();
    std::vector<glm::vec2> uvs = r.mesh->uvs();
    for (glm::vec2& uv : uvs) uv *= 128.0f / static_cast<float>(side);
    r.mesh->set_uvs(std::move(uvs));
    r.shared_material = std::make_shared<Material>(ShaderKind::Unlit);
    r.shared_material->set_main_texture(std::make_shared<Texture>(side, side, glm::u8vec4(255)));
    paintable = &card.add_component<PaintableMesh>();
    brush = &create_object("Brush").add_component<SphereBrush>();
    brush->radius = 0.2f;
  });
  bench.engine->start(0);
  auto* painting = bench.engine->system<engine::PaintingSystem>();
  const auto targets = painting->collect_targets();
  std::size_t i = 0, texels = 0;
  for (auto _ : state) {
    brush->color = i % 2 ? glm::vec4(1.0f) : glm::vec4(1, 0, 0, 1);
    texels += painting->splat(targets, *brush, {0.1f, 0.0f, 0.0f},
                              engine::PaintingSystem::axes_along({0, 0, -1}));
    ++i;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(i));
  state.counters["texels_per_splat"] = static_cast<double>(texels) / static_cast<double>(i);
  benchmark::DoNotOptimize(paintable);
}
BENCHMARK(BM_SplatAgainstTextureSize)->Arg(256)->Arg(1024)->Arg(4096);

// The same splat followed by a small draw of the card, so what the splat changed goes to the
// GPU (waited for): the splat's whole cost in a frame, upload included.
void BM_SplatWithUploadAgainstTextureSize(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  BenchEngine bench;
  engine::GlContextOptions options;
  options.headless = true;
  options.screen_size = {64, 64};
  std::string error;
  auto context = engine::GlContext::create(options, &error);
  if (!context) {
    state.SkipWithError(error.c_str());
    return;
  }
  PaintableMesh* paintable = nullptr;
  MeshRenderer* card_look = nullptr;
  SphereBrush* brush = nullptr;
  bench.engine->scene_list().add("Card", [&] {
    GameObject& card = create_object("Card");
    card_look = &card.add_component<MeshRenderer>();
    card_look->mesh = meshes::make_quad();
    std::vector<glm::vec2> uvs = card_look->mesh->uvs();
    for (glm::vec2& uv : uvs) uv *= 128.0f / static_cast<float>(side);
    card_look->mesh->set_uvs(std::move(uvs));
    card_look->shared_material = std::make_shared<Material>(ShaderKind::Unlit);
    card_look->shared_material->set_main_texture(
        std::make_shared<Texture>(side, side, glm::u8vec4(255)));
    paintable = &card.add_component<PaintableMesh>();
    brush = &create_object("Brush").add_component<SphereBrush>();
    brush->radius = 0.2f;
  });
  bench.engine->start(0);
  auto* painting = bench.engine->system<engine::PaintingSystem>();
  const auto targets = painting->collect_targets();
  {
    engine::Renderer renderer(*context);
    RenderTarget target(64, 64);
    engine::View view;
    view.view = engine::view_matrix(glm::vec3(0, 0, -3), glm::quat(1, 0, 0, 0));
    Material material(ShaderKind::Unlit);
    material.set_main_texture(paintable->texture());
    view.items.push_back(
        engine::DrawItem{card_look->mesh.get(), &material, glm::mat4(1.0f), {}, {}});
    // The texture painting draws on, first sent whole.
    brush->color = glm::vec4(1, 0, 0, 1);
    (void)painting->splat(targets, *brush, {0.1f, 0.0f, 0.0f},
                          engine::PaintingSystem::axes_along({0, 0, -1}));
    renderer.render(view, target);
    glFinish();
    std::size_t i = 0;
    long long texels = 0;
    for (auto _ : state) {
      brush->color = i % 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(1.0f);
      (void)painting->splat(targets, *brush, {0.1f, 0.0f, 0.0f},
                            engine::PaintingSystem::axes_along({0, 0, -1}));
      renderer.render(view, target);
      glFinish();
      texels += renderer.stats().texels_uploaded;
      ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(i));
    state.counters["texels_uploaded"] = static_cast<double>(texels) / static_cast<double>(i);
  }
  benchmark::DoNotOptimize(paintable);
}
BENCHMARK(BM_SplatWithUploadAgainstTextureSize)->Arg(1024)->Arg(4096);

// Made once per mesh and texture size, when the scene is built.
void BM_TexelAtlasOfTheDogsFur(benchmark::State& state) {
  DogOnTable& d = dog();
  const std::shared_ptr<const Mesh> mesh = d.fur->mesh;
  const int side = d.paintable->texture()->width();
  for (auto _ : state) benchmark::DoNotOptimize(engine::build_texel_atlas(mesh, side, side));
}
BENCHMARK(BM_TexelAtlasOfTheDogsFur)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace salon
