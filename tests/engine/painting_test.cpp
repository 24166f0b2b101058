// Mesh painting: brushes on a flat card whose uvs follow its x and y, so a texel's place on
// the card is known; the coverage counter's schedule and exactness; erasing; a skinned pose
// drawn through the real renderer.

#include "platform/painting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/painting/painting_system.h"
#include "engine/render/skinning.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/renderers.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

constexpr int kTexels = 100;  // per side of the card's texture; the card is 1 × 1
constexpr glm::u8vec4 kFur{200, 180, 150, 255};

// Reads a counter in its started hook, as the trimming checker does on the level's first frame.
class RatioProbe : public ComponentOf<RatioProbe> {
 public:
  Ref<CoverageCounter> counter;
  float at_start = -1.0f;
  void Start() override { at_start = counter->ratio_a(); }
};

// A texel's centre on the card (world, the card at the origin facing -z).
glm::vec2 texel_place(int x, int y) {
  return {(static_cast<float>(x) + 0.5f) / kTexels - 0.5f,
          (static_cast<float>(y) + 0.5f) / kTexels - 0.5f};
}

// Stands in for the collision pass: puts hits on an emitter in the particles phase, after
// the particle system has cleared the update's collisions and before brushes paint.
class HitInjector : public engine::FrameSystem {
 public:
  void particles(float /*dt*/) override {
    if (emitter)
      emitter->collisions_for_update().insert(emitter->collisions_for_update().end(),
                                              queued.begin(), queued.end());
    queued.clear();
  }
  Ref<ParticleEmitter> emitter;
  std::vector<ParticleEmitter::Collision> queued;
};

class PaintingTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    hits = &engine->add_system<HitInjector>();
    start_scene([this] { build(); });
    hits->emitter = emitter;
  }

  virtual void build() {
    GameObject& card = create_object("Card");
    card.set_layer(8);
    renderer = &card.add_component<MeshRenderer>();
    renderer->mesh = meshes::make_quad();
    renderer->shared_material = fur_material();
    paintable = &card.add_component<PaintableMesh>();
    add_counter_and_can();
  }

  std::shared_ptr<Material> fur_material() {
    fur = std::make_shared<Texture>(kTexels, kTexels, kFur);
    // A little pattern, so erasing has to find each texel's own original.
    for (int y = 0; y < kTexels; ++y)
      for (int x = 0; x < kTexels; ++x)
        fur->set_pixel(x, y, kFur + glm::u8vec4(x % 7, y % 5, (x + y) % 3, 0));
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->set_main_texture(fur);
    return material;
  }

  void add_counter_and_can() {
    GameObject& watcher = create_object("Coverage");
    counter = &watcher.add_component<CoverageCounter>();
    counter->target = paintable;
    probe = &watcher.add_component<RatioProbe>();
    probe->counter = counter;

    GameObject& can = create_object("Can");
    can.transform().set_position({0, 0, -5});
    emitter = &can.add_component<ParticleEmitter>();
    brush = &can.add_component<SphereBrush>();
    brush->radius = 0.4f;
  }

  // One particle hit on the card's face at (x, y), painted in the next frame's paint phase.
  void hit(glm::vec2 at) { hit_world({at.x, at.y, 0.0f}); }
  void hit_world(glm::vec3 at) {
    hits->queued.push_back({at, {0, 0, -1}, nullptr});
    run_frames(1);
  }

  [[nodiscard]] const Texture& painted() const { return *paintable->texture(); }

  // Texels whose colour differs from the original.
  [[nodiscard]] int changed_texels() const {
    int n = 0;
    for (int y = 0; y < kTexels; ++y)
      for (int x = 0; x < kTexels; ++x) n += painted().pixel(x, y) != fur->pixel(x, y);
    return n;
  }

  HitInjector* hits = nullptr;
  MeshRenderer* renderer = nullptr;
  std::shared_ptr<Texture> fur;
  PaintableMesh* paintable = nullptr;
  CoverageCounter* counter = nullptr;
  RatioProbe* probe = nullptr;
  ParticleEmitter* emitter = nullptr;
  SphereBrush* brush = nullptr;
};

TEST_F(PaintingTest, EachInstancePaintsItsOwnCopyOfTheTextureFromTheStart) {
  ASSERT_TRUE(paintable->texture());
  EXPECT_NE(paintable->texture(), fur);
  EXPECT_EQ(paintable->original(), fur);
  EXPECT_EQ(renderer->material().main_texture(), paintable->texture()) << "drawn is painted";
  const std::uint64_t version = painted().version();
  hit({0, 0});
  EXPECT_GT(changed_texels(), 0);
  EXPECT_GT(painted().version(), version) << "the renderer must see the change";
  EXPECT_EQ(fur->pixel(50, 50), kFur + glm::u8vec4(50 % 7, 0, 1, 0)) << "the original is kept";

  // A copy keeps the paint it was made with, and paints on a texture of its own.
  GameObject& copy = instantiate(paintable->game_object());
  run_frames(1);
  auto* copied = copy.get_component<PaintableMesh>();
  ASSERT_TRUE(copied->texture());
  EXPECT_NE(copied->texture(), paintable->texture());
  EXPECT_EQ(copied->texture()->pixels()[0], painted().pixels()[0]);
  const std::vector<std::uint8_t> before(painted().pixels().begin(), painted().pixels().end());
  paintable->game_object().set_active(false);
  brush->color = {0, 0, 1, 1};
  hit({0.3f, 0.3f});
  EXPECT_TRUE(std::equal(before.begin(), before.end(), painted().pixels().begin()))
      << "painting the copy leaves the original object alone";
  EXPECT_EQ(copy.get_component<MeshRenderer>()->material().main_texture(), copied->texture());
  EXPECT_EQ(copied->texture()->pixel(80, 80), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(PaintingTest, AnEqualMeshBuiltAgainSharesItsAtlasAndAChangedOneGetsItsOwn) {
  run_frames(1);
  engine::PaintingSystem& painting = *engine::PaintingSystem::current();
  const auto atlas_of = [&](PaintableMesh& m) { return painting.prepare(m)->atlas; };
  const auto first = atlas_of(*paintable);
  ASSERT_TRUE(first);
  const auto card = [&](std::shared_ptr<Mesh> mesh) -> PaintableMesh& {
    GameObject& o = create_object("Card again");
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.shared_material = fur_material();
    return o.add_component<PaintableMesh>();
  };
  EXPECT_EQ(atlas_of(card(meshes::make_quad())), first) << "the same content, another mesh";
  auto moved = meshes::make_quad();
  std::vector<glm::vec3> positions = moved->positions();
  positions[0].z += 0.1f;
  moved->set_positions(positions);
  EXPECT_NE(atlas_of(card(moved)), first) << "bind-space points differ";
  auto bigger = meshes::make_quad();
  PaintableMesh& big = card(bigger);
  big.game_object().get_component<MeshRenderer>()->material().set_main_texture(
      std::make_shared<Texture>(2 * kTexels, 2 * kTexels, kFur));
  EXPECT_NE(atlas_of(big), first) << "another texture size";
}

TEST_F(PaintingTest, TheCounterReadsFullFurFromItsCreatedHookAndOnlyChangesWhenACountCompletes) {
  run_frames(1);
  EXPECT_EQ(probe->at_start, 1.0f) << "counted in the created hook, before any started hook";
  const float fresh = counter->ratio_a();
  run_until(now() + 1.0f);  // five more counts of unchanged fur
  EXPECT_EQ(std::bit_cast<std::uint32_t>(counter->ratio_a()), std::bit_cast<std::uint32_t>(fresh));
  EXPECT_GT(counter->last_count_time(), 0.7f);

  // The shaver's cut: alpha to zero.
  brush->mode = BrushMode::Replace;
  brush->channels = {false, false, false, true};
  brush->color = {0, 0, 0, 0};
  brush->radius = 0.2f;
  const float published = counter->last_count_time();
  while (counter->last_count_time() == published) run_frames(1);
  hit({0.1f, -0.1f});  // the frame after a count
  EXPECT_EQ(counter->ratio_a(), fresh) << "nothing new until the next count";
  run_until(counter->last_count_time() + 0.18f);
  EXPECT_EQ(counter->ratio_a(), fresh);
  run_until(now() + 0.04f);
  int opaque = 0;
  for (int y = 0; y < kTexels; ++y)
    for (int x = 0; x < kTexels; ++x) opaque += painted().pixel(x, y).w >= 128;
  EXPECT_LT(opaque, kTexels * kTexels);
  EXPECT_EQ(counter->ratio_a(),
            static_cast<float>(static_cast<double>(opaque) / (kTexels * kTexels)))
      << "the kept-up count equals a full count";
  EXPECT_EQ(painted().pixel(60, 40), glm::u8vec4(kFur.x + 60 % 7, kFur.y, kFur.z + 1, 0))
      << "only alpha was cut";

  // Hidden, the counter keeps its reading while the fur is cut further.
  const float cut = counter->ratio_a();
  counter->game_object().set_active(false);
  hit({-0.2f, 0.2f});
  run_until(now() + 0.5f);
  EXPECT_EQ(counter->ratio_a(), cut);
  counter->game_object().set_active(true);
  run_until(now() + 0.25f);
  EXPECT_LT(counter->ratio_a(), cut);
}

// A card whose uvs cover the texture's lower-left quarter; the rest of the texture is
// opaque near the card's island and transparent further off, as an atlas's gaps may be.
class PartialCoverageTest : public PaintingTest {
 protected:
  void build() override {
    PaintingTest::build();
    std::vector<glm::vec2> uvs = renderer->mesh->uvs();
    for (glm::vec2& uv : uvs) uv *= 0.5f;
    renderer->mesh->set_uvs(std::move(uvs));
    for (int y = 0; y < kTexels; ++y)
      for (int x = 70; x < kTexels; ++x) fur->set_pixel(x, y, glm::u8vec4(0));
  }
};

TEST_F(PartialCoverageTest, OnlyTexelsInsideTheUvCoverageCountAndTheIslandRimIsPaintedToo) {
  run_frames(1);
  EXPECT_EQ(probe->at_start, 1.0f) << "transparent texels outside the island do not count";
  brush->mode = BrushMode::Replace;
  brush->channels = {false, false, false, true};
  brush->color = glm::vec4(0.0f);
  brush->radius = 2.0f;
  hit({0, 0});
  run_until(now() + 0.25f);
  EXPECT_EQ(counter->ratio_a(), 0.0f);
  EXPECT_EQ(painted().pixel(49, 20).w, 0);
  EXPECT_EQ(painted().pixel(50, 20).w, 0) << "the rim, so filtering shows no seam";
  EXPECT_EQ(painted().pixel(52, 20).w, 255) << "beyond the rim";
  brush->mode = BrushMode::Erase;
  hit({0, 0});
  run_until(now() + 0.25f);
  EXPECT_EQ(counter->ratio_a(), 1.0f);
  EXPECT_EQ(changed_texels(), 0);

  // The rim takes the paint of the island's edge beside it, not of anywhere else.
  brush->mode = BrushMode::Replace;
  brush->radius = 0.05f;
  hit({0.49f, 0.0f});  // the card's right edge: texel column 49, the rim is column 50
  EXPECT_EQ(painted().pixel(50, 25).w, 0);
  EXPECT_EQ(painted().pixel(50, 10).w, 255);
  hit({0.0f, 0.0f});
  EXPECT_EQ(painted().pixel(50, 40).w, 255);
}

class BrushScaleTest : public PaintingTest, public ::testing::WithParamInterface<float> {};

TEST_P(BrushScaleTest, ThePaintedRadiusIsTheBrushRadiusTimesItsScale) {
  brush->scale = glm::vec3(GetParam());
  brush->color = {1, 0, 0, 1};
  hit({0.05f, -0.1f});
  const float radius = brush->radius * GetParam();
  const float half_diagonal = 0.7072f / kTexels;
  float farthest_painted = 0.0f, nearest_unpainted = 10.0f;
  for (int y = 0; y < kTexels; ++y) {
    for (int x = 0; x < kTexels; ++x) {
      const float d = glm::length(texel_place(x, y) - glm::vec2(0.05f, -0.1f));
      if (painted().pixel(x, y) != fur->pixel(x, y)) {
        farthest_painted = std::max(farthest_painted, d);
        EXPECT_EQ(glm::u8vec3(painted().pixel(x, y)), glm::u8vec3(255, 0, 0));
      } else {
        nearest_unpainted = std::min(nearest_unpainted, d);
      }
    }
  }
  // Texels of the rim within a texel of the edge may go either way.
  EXPECT_LE(farthest_painted, radius + half_diagonal);
  EXPECT_GE(nearest_unpainted, radius - half_diagonal);
  const float area = glm::pi<float>() * radius * radius * kTexels * kTexels;
  EXPECT_NEAR(changed_texels(), area, area * 0.05f);
}

INSTANTIATE_TEST_SUITE_P(SpraySizes, BrushScaleTest, ::testing::Values(0.2f, 0.5f),
                         [](const auto& info) { return info.param < 0.3f ? "Small" : "Big"; });

TEST_F(PaintingTest, HardnessFadesThePaintTowardsTheEdge) {
  brush->color = {0, 0, 0, 1};
  brush->hardness = 0.0f;
  hit({0, 0});
  // Texel (50, 50) is at the centre; (50 + 30, 50) is three quarters of the way out.
  const int centre = painted().pixel(50, 50).x;
  const int outer = painted().pixel(80, 50).x;
  EXPECT_LE(centre, 5);
  EXPECT_GT(outer, centre + 100);
  EXPECT_LT(outer, int{fur->pixel(80, 50).x});
}

TEST_F(PaintingTest, EraseRestoresTheOriginalExactly) {
  brush->hardness = 0.3f;
  brush->opacity = 0.7f;
  const glm::vec4 colours[] = {{1, 0, 0, 1}, {0.1f, 0.9f, 0.3f, 0.5f}, {0, 0, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    brush->color = colours[i];
    hit({0.1f * static_cast<float>(i) - 0.1f, 0.05f});
  }
  brush->mode = BrushMode::Replace;  // and a cut
  brush->channels = {false, false, false, true};
  brush->color = {0, 0, 0, 0};
  hit({0, 0});
  ASSERT_GT(changed_texels(), 1000);

  // Light strokes (a soft, faint eraser) get there in the end too.
  brush->mode = BrushMode::Erase;
  brush->radius = 0.6f;
  brush->hardness = 0.9f;
  brush->opacity = 0.3f;
  for (int i = 0; i < 40 && changed_texels() > 0; ++i) hit({0, 0});
  EXPECT_EQ(changed_texels(), 0);
  run_until(now() + 0.25f);
  EXPECT_EQ(counter->ratio_a(), 1.0f);
}

TEST_F(PaintingTest, ContinuousBrushesPaintEveryStepAtTheirPoseAndInactivePartsPaintNothing) {
  GameObject& eraser = create_object("Shaver");
  auto& shaver = eraser.add_component<SphereBrush>();
  shaver.continuous = true;
  shaver.mode = BrushMode::Replace;
  shaver.channels = {false, false, false, true};
  shaver.color = glm::vec4(0.0f);
  shaver.radius = 0.1f;
  // Up along the card's normal, flattened across it: a 0.1 × 0.3 patch.
  shaver.scale = {1.0f, 3.0f, 0.5f};
  eraser.transform().set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  eraser.transform().set_position({0.2f, 0.0f, 0.0f});
  ASSERT_NEAR(glm::length(eraser.transform().up() - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  run_frames(3);  // the clock's first frame has no step; then one
  const auto cut_at = [&](float x, float y) {
    const glm::ivec2 t = glm::ivec2((glm::vec2(x, y) + 0.5f) * float{kTexels});
    return painted().pixel(t.x, t.y).w == 0;
  };
  EXPECT_TRUE(cut_at(0.2f, 0.0f));
  EXPECT_TRUE(cut_at(0.2f, -0.27f)) << "forward axis × 3";
  EXPECT_FALSE(cut_at(0.2f, -0.33f));
  EXPECT_TRUE(cut_at(0.28f, 0.0f));
  EXPECT_FALSE(cut_at(0.32f, 0.0f)) << "right axis × 1";
  const int first = changed_texels();

  // Hidden brush, hidden card, or a card off the brush's layers: nothing more is cut.
  const auto moved_without_cutting = [&](auto&& hide, auto&& show) {
    eraser.transform().set_position({-0.2f, 0.0f, 0.0f});
    hide();
    run_frames(2);
    const bool untouched = changed_texels() == first && !cut_at(-0.2f, 0.0f);
    show();
    eraser.transform().set_position({0.2f, 0.0f, 0.0f});
    return untouched;
  };
  EXPECT_TRUE(
      moved_without_cutting([&] { eraser.set_active(false); }, [&] { eraser.set_active(true); }));
  EXPECT_TRUE(moved_without_cutting([&] { paintable->game_object().set_active(false); },
                                    [&] { paintable->game_object().set_active(true); }));
  EXPECT_TRUE(moved_without_cutting([&] { shaver.paint_layers = ~(1u << 8); },
                                    [&] { shaver.paint_layers = ~0u; }));
  // A particle brush with no emitter beside it has no points to paint at.
  create_object("Stray").add_component<SphereBrush>().radius = 5.0f;
  run_frames(2);
  EXPECT_EQ(changed_texels(), first);
  // Behind the card by more than the brush's depth: the volume misses it.
  eraser.transform().set_position({-0.2f, 0.0f, 0.06f});
  run_frames(2);
  EXPECT_EQ(changed_texels(), first);
  eraser.transform().set_position({-0.2f, 0.0f, 0.04f});
  run_frames(2);
  EXPECT_TRUE(cut_at(-0.2f, 0.0f));
}

// A tool moves once a frame while the physics steps come at a fixed rate: on a slow phone it
// jumps further each frame, and the step after a jump paints the way it came.
TEST_F(PaintingTest, AContinuousBrushPaintsTheWayItJumpedUnlessItLeftTheCardOrWentTooFar) {
  GameObject& tool = create_object("Shaver");
  auto& shaver = tool.add_component<SphereBrush>();
  shaver.continuous = true;
  shaver.sweep_between_steps = true;
  shaver.mode = BrushMode::Replace;
  shaver.channels = {false, false, false, true};
  shaver.color = glm::vec4(0.0f);
  shaver.radius = 0.05f;
  shaver.scale = {1.0f, 1.0f, 0.5f};
  tool.transform().set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  const auto cut_at = [&](float x, float y) {
    const glm::ivec2 t = glm::ivec2((glm::vec2(x, y) + 0.5f) * float{kTexels});
    return painted().pixel(t.x, t.y).w == 0;
  };
  const auto cut_between = [&](float x0, float x1, float y) {
    int cut = 0, seen = 0;
    for (float x = x0; x <= x1 + 1e-4f; x += 0.01f, ++seen) cut += cut_at(x, y);
    return seen == cut;
  };
  // Frames of 0.1 s (five steps each), the tool 0.3 further each frame: six radii.
  const auto stroke = [&](std::initializer_list<glm::vec2> points) {
    for (glm::vec2 p : points) {
      tool.transform().set_position({p, 0.0f});
      engine->frame(0.1);
    }
  };
  tool.transform().set_position({0.0f, 3.0f, 0.0f});  // off the card
  run_frames(3);                                      // the clock's first frame has no step
  stroke({{-0.4f, -0.3f}, {-0.1f, -0.3f}, {0.2f, -0.3f}});
  EXPECT_TRUE(cut_between(-0.4f, 0.2f, -0.3f));
  EXPECT_FALSE(cut_at(0.3f, -0.3f));

  // Over the card's top edge: the way there is cut up to the edge, but the steps beyond it
  // meet nothing, and the way back on starts where the brush lands.
  stroke({{-0.4f, 0.3f}, {-0.1f, 0.62f}, {0.2f, 0.3f}});
  EXPECT_TRUE(cut_at(-0.25f, 0.46f));
  EXPECT_TRUE(cut_at(0.2f, 0.3f));
  EXPECT_FALSE(cut_at(0.1f, 0.4f));

  // A move of more than 24 spacings (half a radius each) within a step is a jump, not a
  // stroke: only its ends are cut.
  stroke({{-0.4f, 0.0f}, {0.4f, 0.0f}});
  EXPECT_TRUE(cut_at(-0.4f, 0.0f));
  EXPECT_TRUE(cut_at(0.4f, 0.0f));
  EXPECT_FALSE(cut_at(0.0f, 0.0f));
}

// The pet's pose moves its surface away from the bind pose; paint must land where it is drawn.
// Rigid (every corner on one bone, as the dog's parts are) or blended over two bones.
class SkinnedPaintingTest : public PaintingTest, public ::testing::WithParamInterface<bool> {
 protected:
  void configure(engine::EngineConfig& config) override {
    config.screen_width = 160;
    config.screen_height = 160;
  }
  void SetUp() override {
    test::EngineTest::SetUp();
    ASSERT_TRUE(test::install_render_system(*engine));
    hits = &engine->add_system<HitInjector>();
    start_scene([this] { build(); });
    hits->emitter = emitter;
  }
  void build() override {
    // A card skinned to bones that have moved and turned since binding.
    const glm::vec4 weights = GetParam() ? glm::vec4(0.5f, 0.5f, 0, 0) : glm::vec4(1, 0, 0, 0);
    auto mesh = meshes::make_quad();
    mesh->set_bones(std::vector<glm::u8vec4>(mesh->vertex_count(), glm::u8vec4(0, 1, 0, 0)),
                    std::vector<glm::vec4>(mesh->vertex_count(), weights));
    GameObject& pet = create_object("Pet");
    pet.transform().set_position({0.1f, -0.1f, 0.0f});
    pet.transform().set_local_scale(glm::vec3(1.2f));
    pet.set_layer(8);
    bone = &create_object("Spine", &pet);
    bone->transform().set_local_position({0.35f, 0.2f, 0.0f});
    bone->transform().set_local_rotation(glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 0, 1)));
    skin = &pet.add_component<SkinnedMeshRenderer>();
    skin->mesh = mesh;
    skin->shared_material = fur_material();
    GameObject& hips = create_object("Hips", &pet);
    hips.transform().set_local_position({-0.1f, 0.3f, 0.0f});
    hips.transform().set_local_rotation(glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 0, 1)));
    skin->bones = {bone, &hips};
    skin->bind_poses = {glm::mat4(1.0f), glm::mat4(1.0f)};
    paintable = &pet.add_component<PaintableMesh>();
    add_counter_and_can();

    GameObject& eye = create_object("Camera");
    eye.transform().set_position({0, 0, -3});
    auto& camera = eye.add_component<Camera>();
    camera.is_main = true;
    camera.clear_color = {0, 0, 0, 1};
  }

  glm::u8vec4 drawn_at(glm::vec3 world) {
    const glm::vec3 s = Camera::main()->world_to_screen(world, {160, 160});
    auto image = rendering::capture_screen();
    return image->pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  GameObject* bone = nullptr;
  SkinnedMeshRenderer* skin = nullptr;
};

TEST_P(SkinnedPaintingTest, PaintLandsWhereThePosedMeshIsDrawn) {
  run_frames(1);
  const glm::vec3 bind_point{0.2f, -0.25f, 0.0f};  // on the card in the renderer's space
  const glm::mat4 blend = engine::blend_bones(skin->mesh->bone_indices()[0],
                                              skin->mesh->bone_weights()[0], skin->pose_matrices());
  const glm::vec3 posed =
      skin->transform().transform_point(glm::vec3(blend * glm::vec4(bind_point, 1)));
  const glm::vec3 unposed = skin->transform().transform_point(bind_point);
  ASSERT_GT(glm::length(posed - unposed), 0.3f);
  EXPECT_GT(drawn_at(posed).x, 150) << "the fur is drawn there before any paint";

  brush->radius = 0.05f;
  brush->color = {1, 0, 0, 1};
  hit_world(posed);
  EXPECT_EQ(glm::u8vec3(drawn_at(posed)), glm::u8vec3(255, 0, 0));
  EXPECT_NE(glm::u8vec3(drawn_at(unposed)), glm::u8vec3(255, 0, 0));
  // The painted texel is the bind point's own.
  const glm::ivec2 t = glm::ivec2((glm::vec2(bind_point) + 0.5f) * float{kTexels});
  EXPECT_EQ(glm::u8vec3(painted().pixel(t.x, t.y)), glm::u8vec3(255, 0, 0));
  EXPECT_LT(changed_texels(), 120) << "a 0.05 splat on a 1.2-scaled card";
}

// The spray as the player uses it: real particles, cast against the card's collider, paint
// where they land.
TEST_F(PaintingTest, SprayParticlesPaintWhereTheyHitTheCollider) {
  paintable->game_object().add_component<BoxCollider>().size = {1.0f, 1.0f, 0.02f};
  GameObject& can = emitter->game_object();
  can.transform().set_position({0.2f, 0.1f, -1.0f});  // forward is +z, towards the card
  emitter->collide = true;
  emitter->rate = 120.0f;
  emitter->start_speed = 6.0f;
  emitter->cone_degrees = 4.0f;
  brush->radius = 0.05f;
  brush->color = {0, 0.6f, 1, 1};
  emitter->play();
  run_until(now() + 0.5f);
  emitter->stop();
  run_until(now() + 0.3f);
  int painted_texels = 0;
  glm::vec2 sum(0.0f);
  for (int y = 0; y < kTexels; ++y)
    for (int x = 0; x < kTexels; ++x)
      if (painted().pixel(x, y) != fur->pixel(x, y)) {
        ++painted_texels;
        sum += texel_place(x, y);
      }
  ASSERT_GT(painted_texels, 50);
  // A 4° cone over 1 unit spreads the hits about 0.07 round the aim.
  EXPECT_NEAR(sum.x / painted_texels, 0.2f, 0.03f);
  EXPECT_NEAR(sum.y / painted_texels, 0.1f, 0.03f);
  EXPECT_LT(painted_texels, 1600);
}

INSTANTIATE_TEST_SUITE_P(Bones, SkinnedPaintingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Blended" : "Rigid"; });

}  // namespace
}  // namespace salon
