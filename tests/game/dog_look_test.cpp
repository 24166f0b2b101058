// The groomed dog as the renderer draws it: no foam shows on the coat before a tool grows it,
// a shaved-off coat leaves nothing behind, the top of the torso takes the spray, and the hat
// sits on the shorn head at the dressing station of every level.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/layers.h"
#include "content/level_scene.h"
#include "content/scenes.h"
#include "game/flow/state_manager.h"
#include "game/flow/ui_controller.h"
#include "platform/camera.h"
#include "platform/painting.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/renderers.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

namespace layers = content::layers;

constexpr int kFirstLevel = content::kFirstLevelScene;
constexpr glm::vec4 kMaskClear{1.0f, 0.0f, 1.0f, 1.0f};

class DogLookTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    render = test::install_render_system(*engine);
    content::register_scenes(engine->scene_list());
  }
  static GameObject& named(std::string_view name) {
    GameObject* o = find_object(name);
    if (!o) throw std::runtime_error("missing " + std::string(name));
    return *o;
  }
  // Starts the game in the level; its first frame is the level's start, in the menu.
  void open(int build_index) {
    engine->start(build_index);
    run_frames(1);
  }
  static StateManager& states() { return *StateManager::instance; }
  void advance(float seconds) { run_until(now() + seconds); }

  // From the menu into trimming, and on to colouring the way the trimming's end goes there
  // (the fur shell is put away).
  void open_at_colouring(int build_index) {
    open(build_index);
    named("StartButton").get_component<Button>()->click();
    run_frames(1);
    UIController::instance->NewState();
    advance(2.6f);
    ASSERT_EQ(states().eState, GameState::Idle);
  }

  // The camera's view of only the given layers, at the screen's size, over a magenta clear.
  static std::shared_ptr<Texture> render_layers(Camera& camera, std::uint32_t layer_mask) {
    const std::uint32_t mask = camera.culling_mask;
    const glm::vec4 clear = camera.clear_color;
    camera.culling_mask = layer_mask;
    camera.clear_color = kMaskClear;
    auto image = rendering::render_camera(camera, 540, 960);
    camera.culling_mask = mask;
    camera.clear_color = clear;
    return image;
  }

  // Pixels where the two pictures differ.
  static int differing_pixels(const Texture& a, const Texture& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
  }

  // How many pixels the foam adds over the pet (with `others` drawn in both pictures).
  int foam_pixels(std::uint32_t others = 0) {
    Camera& camera = *Camera::main();
    const std::uint32_t pet = layers::mask(layers::kPet) | others;
    const auto without = render_layers(camera, pet);
    const auto with = render_layers(camera, pet | layers::mask(layers::kBubbles));
    if (!without || !with) {
      ADD_FAILURE() << "no picture";
      return -1;
    }
    return differing_pixels(*without, *with);
  }

  engine::RenderSystem* render = nullptr;
};

TEST_F(DogLookTest, NoFoamDotsTheCoatUntilAToolGrowsIt) {
  open_at_colouring(kFirstLevel + 1);
  if (!render) GTEST_SKIP() << "no renderer runs here";
  advance(1.0f);  // the colouring view has settled
  EXPECT_EQ(foam_pixels(), 0) << "the waiting foam specks the shorn coat at the colour station";

  states().UpdateGameState(GameState::Shower);
  advance(1.5f);  // the bath view has settled; nothing has soaped the dog yet
  EXPECT_EQ(foam_pixels(), 0) << "the waiting foam specks the coat before the soap";

  // Grown, as the soap leaves it, the foam covers the dog: the pictures above could show it.
  for (GameObject* bubble : named("FoamBubbles").transform().children())
    bubble->transform().set_local_scale(glm::vec3(1.0f));
  run_frames(1);
  EXPECT_GT(foam_pixels(), 20000);
}

TEST_F(DogLookTest, AFullyShavedCoatLeavesNothingOverTheShornDog) {
  open(kFirstLevel + 1);
  named("StartButton").get_component<Button>()->click();
  advance(1.5f);
  ASSERT_EQ(states().eState, GameState::Cutting);
  if (!render) GTEST_SKIP() << "no renderer runs here";
  GameObject& coat = named("DogWithFur");
  const auto* cut = coat.get_component<PaintableMesh>();
  ASSERT_TRUE(cut && cut->texture());
  const std::uint32_t shell = layers::mask(layers::kFurCoat);
  Camera& camera = *Camera::main();
  const auto pet = render_layers(camera, layers::mask(layers::kPet));
  const auto furred = render_layers(camera, layers::mask(layers::kPet) | shell);
  ASSERT_TRUE(pet && furred);
  EXPECT_GT(differing_pixels(*pet, *furred), 20000) << "the unshorn coat covers the dog";

  // Every texel cut, as the clippers cut them, then a frame for the texture to reach the GPU.
  std::span<std::uint8_t> texels = cut->texture()->edit_pixels();
  for (std::size_t i = 3; i < texels.size(); i += 4) texels[i] = 0;
  run_frames(1);
  EXPECT_EQ(foam_pixels(shell), 0) << "the shorn coat shows specks or a ghost of the shell";
}

// A top view of the dog and the screen point of a point in the markings' space (the spine's).
struct TopView {
  GameObject* camera = nullptr;
  glm::ivec2 pixel_of(const Transform& body, glm::vec3 local) const {
    const glm::vec3 s = camera->get_component<Camera>()->world_to_screen(
        body.transform_point(local), {kSide, kSide});
    return glm::ivec2(glm::round(glm::vec2(s)));
  }
  static constexpr int kSide = 256;
};

TEST_F(DogLookTest, TheTopOfTheTorsoTakesTheSpray) {
  open_at_colouring(kFirstLevel);
  if (!render) GTEST_SKIP() << "no renderer runs here";
  const Transform& body = states().DogBody->transform();
  TopView top;
  top.camera = &create_object("TopCamera");
  top.camera->transform().set_position(body.position() + glm::vec3(0.0f, 1.6f, 0.0f));
  top.camera->transform().set_euler_angles({90.0f, 0.0f, 0.0f});  // looking straight down
  top.camera->add_component<Camera>().field_of_view = 40.0f;
  run_frames(1);

  // Points on the middle of the back, in the spine bone's space: the torso's top there.
  std::vector<glm::vec3> back;
  for (float x : {-0.05f, 0.0f, 0.05f})
    for (float z : {-0.12f, -0.06f, 0.0f}) {
      const float up = 1.0f - (x / 0.31f) * (x / 0.31f) - (z / 0.49f) * (z / 0.49f);
      back.push_back({x, 0.01f + 0.28f * std::sqrt(up), z});
    }
  const auto bluish = [](glm::u8vec4 c) { return int{c.z} > int{c.x} + 40; };
  const auto before = rendering::render_camera(*top.camera->get_component<Camera>(), TopView::kSide,
                                               TopView::kSide);
  ASSERT_TRUE(before);
  for (const glm::vec3& p : back) {
    const glm::ivec2 at = top.pixel_of(body, p);
    EXPECT_FALSE(bluish(before->pixel(at.x, at.y))) << "blue before the spray at " << p.z;
  }

  // The blue jet, held over the back and pointed down, sprays as the can's does when dragged.
  named("ColorButton1").get_component<Button>()->click();
  run_frames(1);
  GameObject& jet = named("Spray1");
  ASSERT_TRUE(jet.active_in_hierarchy());
  auto& emitter = *jet.get_component<ParticleEmitter>();
  emitter.play();
  for (int i = 0; i < 60; ++i) {
    jet.transform().set_position(body.transform_point({0.0f, 0.8f, -0.06f}));
    jet.transform().set_euler_angles({90.0f, 0.0f, 0.0f});
    run_frames(1);
  }
  emitter.stop();
  const auto after = rendering::render_camera(*top.camera->get_component<Camera>(), TopView::kSide,
                                              TopView::kSide);
  ASSERT_TRUE(after);
  for (const glm::vec3& p : back) {
    const glm::ivec2 at = top.pixel_of(body, p);
    const glm::u8vec4 c = after->pixel(at.x, at.y);
    EXPECT_TRUE(bluish(c)) << "the back stays unpainted at " << p.x << ", " << p.z << ": "
                           << int{c.x} << " " << int{c.y} << " " << int{c.z};
  }
}

// Every level, each with its own dog (the ears differ).
class HatTest : public DogLookTest, public ::testing::WithParamInterface<int> {};

TEST_P(HatTest, TheHatSitsOnTheShornHeadAtTheDressingStation) {
  open_at_colouring(GetParam());
  for (GameState station : {GameState::Shower, GameState::Wash, GameState::Fan, GameState::Acc})
    states().UpdateGameState(station);
  advance(1.0f);
  named("AccessoryButton1").get_component<Button>()->click();
  run_frames(2);
  GameObject& hat = named("AccessoryHat");
  ASSERT_TRUE(hat.active_in_hierarchy());
  EXPECT_FALSE(named("DogWithFur").active_in_hierarchy()) << "the hat meets the shorn coat";

  // The pet's collider in the pose it stands in now, the hat riding its head.
  const GameObject& pet = states().dogRig->game_object();
  auto baked = std::make_shared<Mesh>();
  states().dogRig->bake_mesh(*baked);
  pet.get_component<MeshCollider>()->set_shared_mesh(baked);
  run_frames(1);

  // The brim's rim (its widest, lowest points), dropped from just above: no point floats over
  // the head, and nearly all land on it at once rather than sunk deep in (round ears that
  // stand up beside the crown take a point or two of the brim into them).
  const Mesh& mesh = *hat.get_component<MeshRenderer>()->mesh;
  const Bounds b = mesh.bounds();
  const glm::vec2 axis{b.center().x, b.center().z};
  const auto radius = [&](glm::vec3 p) { return glm::distance(glm::vec2(p.x, p.z), axis); };
  float lowest = std::numeric_limits<float>::max(), widest = 0.0f;
  for (const glm::vec3& p : mesh.positions()) {
    lowest = std::min(lowest, p.y);
    widest = std::max(widest, radius(p));
  }
  constexpr float kAbove = 0.06f;
  int rim = 0, resting = 0;
  float highest_gap = -1.0f;
  for (const glm::vec3& p : mesh.positions()) {
    if (p.y > lowest + 1e-4f || radius(p) < widest - 1e-3f) continue;
    ++rim;
    const glm::vec3 under = hat.transform().transform_point(p);
    const auto hit =
        physics::raycast({under + glm::vec3(0, kAbove, 0), {0, -1, 0}}, 1.0f, 1u << pet.layer());
    ASSERT_TRUE(hit) << "nothing under the brim";
    EXPECT_EQ(hit->object.get(), &pet);
    highest_gap = std::max(highest_gap, hit->distance - kAbove);
    resting += hit->distance > kAbove - 0.03f ? 1 : 0;
  }
  EXPECT_GT(rim, 8);
  EXPECT_LT(highest_gap, 0.012f) << "the brim floats over the head";
  EXPECT_GE(resting * 5, rim * 4) << resting << " of " << rim << " rim points rest on the head";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, HatTest,
                         ::testing::Range(kFirstLevel, kFirstLevel + content::kLevelCount));

}  // namespace
}  // namespace salon
