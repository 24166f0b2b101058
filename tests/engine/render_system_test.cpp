// The render phase over a real scene: the main camera's view and the UI into the screen,
// off-screen camera renders, culling masks, own materials, skinned bakes and the frame that
// builds a scene. Real GL on SDL's offscreen driver.

#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <optional>

#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace glm {
// Screen sizes in test names and messages as WIDTHxHEIGHT.
inline void PrintTo(const ivec2& v, std::ostream* out) { *out << v.x << "x" << v.y; }
}  // namespace glm

namespace salon {
namespace {

constexpr glm::vec4 kSky{0.2f, 0.4f, 0.8f, 1.0f};
constexpr glm::vec4 kCoral{1.0f, 0.48f, 0.42f, 1.0f};
constexpr glm::vec4 kMint{0.75f, 0.91f, 0.86f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.78f, 0.24f, 1.0f};
constexpr glm::vec4 kBlue{0.1f, 0.2f, 0.9f, 1.0f};

glm::u8vec4 u8(glm::vec4 c) { return glm::u8vec4(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f)); }

::testing::AssertionResult near(glm::u8vec4 actual, glm::vec4 expected, int tolerance = 3) {
  const glm::u8vec4 e = u8(expected);
  for (int i = 0; i < 4; ++i)
    if (std::abs(int{actual[i]} - int{e[i]}) > tolerance)
      return ::testing::AssertionFailure()
             << "got (" << int{actual.x} << ", " << int{actual.y} << ", " << int{actual.z} << ", "
             << int{actual.w} << "), expected (" << int{e.x} << ", " << int{e.y} << ", " << int{e.z}
             << ", " << int{e.w} << ")";
  return ::testing::AssertionSuccess();
}

glm::u8vec4 centre(const Texture& t) { return t.pixel(t.width() / 2, t.height() / 2); }
glm::u8vec4 corner(const Texture& t) { return t.pixel(2, t.height() - 3); }

std::shared_ptr<Material> flat(glm::vec4 color) {
  return std::make_shared<Material>(ShaderKind::Unlit, color);
}

// A camera at `at` looking along +z.
Camera& camera(const std::string& name, glm::vec3 at, glm::vec4 clear, bool main) {
  GameObject& o = create_object(name);
  o.transform().set_position(at);
  auto& c = o.add_component<Camera>();
  c.is_main = main;
  c.clear_color = clear;
  return c;
}

MeshRenderer& box(const std::string& name, glm::vec3 at, std::shared_ptr<Material> material,
                  int layer = 0) {
  GameObject& o = create_object(name);
  o.transform().set_position(at);
  o.set_layer(layer);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = meshes::make_box();
  r.shared_material = std::move(material);
  return r;
}

// A UI canvas with one image of `size` reference pixels in its middle.
Image& centred_image(glm::vec4 color, glm::vec2 size = {200, 200}) {
  GameObject& canvas = create_object("Canvas");
  canvas.add_component<UICanvas>();
  GameObject& o = create_object("Panel", &canvas);
  o.add_component<RectElement>().size = size;
  auto& image = o.add_component<Image>();
  image.color = color;
  return image;
}

class RenderSystemTest : public test::EngineTest {
 protected:
  void configure(engine::EngineConfig& config) override {
    config.screen_width = screen().x;
    config.screen_height = screen().y;
  }
  void SetUp() override {
    EngineTest::SetUp();
    render = test::install_render_system(*engine, photo_thread());
    ASSERT_TRUE(render);
  }
  [[nodiscard]] virtual glm::ivec2 screen() const { return {270, 480}; }
  [[nodiscard]] virtual bool photo_thread() const { return true; }

  std::shared_ptr<Texture> shot() {
    auto image = rendering::capture_screen();
    EXPECT_TRUE(image);
    return image ? image : std::make_shared<Texture>(1, 1);
  }

  // A coral box before a mint backdrop, and a scene of a blue box before the sky to load
  // next (the last in the list); the coral box is returned.
  Ref<GameObject> start_coral_then_blue() {
    Ref<GameObject> coral;
    start_scene([&] {
      camera("Main", {0, 0, 0}, kMint, true);
      coral = &box("Box", {0, 0, 5}, flat(kCoral)).game_object();
    });
    engine->scene_list().add("Blue", [] {
      camera("Main", {0, 0, 0}, kSky, true);
      box("Box", {0, 0, 5}, flat(kBlue));
    });
    return coral;
  }

  engine::RenderSystem* render = nullptr;
};

class RenderScreenSizeTest : public RenderSystemTest,
                             public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  [[nodiscard]] glm::ivec2 screen() const override { return GetParam(); }
};

TEST_P(RenderScreenSizeTest, CaptureShowsTheMainViewAtTheScreenSize) {
  start_scene([] {
    camera("Main", {0, 0, 0}, kMint, true);
    box("Box", {0, 0, 5}, flat(kCoral));
  });
  run_frames(2);
  auto image = shot();
  EXPECT_EQ(image->width(), GetParam().x);
  EXPECT_EQ(image->height(), GetParam().y);
  EXPECT_TRUE(near(centre(*image), kCoral));
  EXPECT_TRUE(near(corner(*image), kMint));
}

INSTANTIATE_TEST_SUITE_P(Phones, RenderScreenSizeTest,
                         ::testing::Values(glm::ivec2(1080, 1920), glm::ivec2(720, 1280)),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

TEST_F(RenderSystemTest, TheUIDrawsOverTheViewWithItsFadersAlpha) {
  Image* image = nullptr;
  GroupFader* fader = nullptr;
  start_scene([&] {
    camera("Main", {0, 0, 0}, kMint, true);
    box("Box", {0, 0, 5}, flat(kCoral));
    image = &centred_image(kBlue, {60, 60});
    fader = &image->game_object().add_component<GroupFader>();
  });
  run_frames(1);
  // The image covers the box's middle; the box still shows around it.
  auto solid = shot();
  EXPECT_TRUE(near(centre(*solid), kBlue));
  EXPECT_TRUE(near(solid->pixel(135, 240 + 40), kCoral));
  EXPECT_TRUE(near(corner(*solid), kMint));

  fader->alpha = 0.5f;
  run_frames(1);
  EXPECT_TRUE(near(centre(*shot()), glm::mix(kCoral, kBlue, 0.5f)));

  image->game_object().set_active(false);
  run_frames(1);
  EXPECT_TRUE(near(centre(*shot()), kCoral));
}

TEST_F(RenderSystemTest, ALabelDrawsInsideItsRectangle) {
  start_scene([] {
    camera("Main", {0, 0, 0}, kMint, true);
    GameObject& canvas = create_object("Canvas");
    canvas.add_component<UICanvas>();
    GameObject& label = create_object("MoneyText", &canvas);
    label.add_component<RectElement>().size = {600, 300};
    auto& text = label.add_component<Text>();
    text.text = "$88";
    text.font_size = 200;
    text.color = {0, 0, 0, 1};
  });
  run_frames(1);
  auto image = shot();
  // The rectangle is 150 × 75 screen pixels around the centre (a quarter of the reference).
  int inside = 0, outside = 0;
  for (int y = 0; y < image->height(); ++y)
    for (int x = 0; x < image->width(); ++x) {
      if (image->pixel(x, y).x > 60) continue;  // not ink
      const bool in = std::abs(x - 135) <= 75 && std::abs(y - 240) <= 38;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderSystemTest, RenderCameraGivesThatCamerasViewAtItsOwnSize) {
  Camera* photo = nullptr;
  start_scene([&] {
    camera("Main", {0, 0, 0}, kMint, true);
    box("Box", {0, 0, 5}, flat(kCoral));
    photo = &camera("Photo", {50, 0, 0}, kSky, false);
    box("Subject", {50, 0, 4}, flat(kGold));
    centred_image(kBlue);  // the UI is the screen's, never the photo's
  });
  run_frames(1);
  auto picture = rendering::render_camera(*photo, 1024, 1024);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 1024);
  EXPECT_EQ(picture->height(), 1024);
  EXPECT_TRUE(near(centre(*picture), kGold));
  EXPECT_TRUE(near(corner(*picture), kSky));                // alpha 1: photos are never see-through
  EXPECT_TRUE(near(picture->pixel(512, 512 + 60), kGold));  // square, not screen-shaped

  auto screen = shot();
  EXPECT_EQ(screen->width(), 270);
  EXPECT_TRUE(near(corner(*screen), kMint));
}

TEST_F(RenderSystemTest, OnlyLayersInTheCullingMaskAreDrawn) {
  Camera* main = nullptr;
  start_scene([&] {
    main = &camera("Main", {0, 0, 0}, kMint, true);
    box("Box", {0, 0, 5}, flat(kCoral), 5);
  });
  struct Case {
    std::uint32_t mask;
    glm::vec4 expected;
  } cases[] = {{~0u, kCoral}, {~(1u << 5), kMint}, {1u << 5, kCoral}, {1u, kMint}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    main->culling_mask = c.mask;
    run_frames(1);
    EXPECT_TRUE(near(centre(*shot()), c.expected));
    auto photo = rendering::render_camera(*main, 64, 64);
    ASSERT_TRUE(photo);
    EXPECT_TRUE(near(centre(*photo), c.expected));
  }
}

TEST_F(RenderSystemTest, ParticlesShowInTheirEmittersColour) {
  start_scene([] {
    camera("Main", {0, 0, 0}, kMint, true);
    GameObject& jet = create_object("Jet");
    jet.transform().set_position({0, 0, 5});
    auto& e = jet.add_component<ParticleEmitter>();
    e.play_on_activation = true;
    e.burst = 1;
    e.rate = 0;
    e.start_speed = 0;
    e.lifetime = 100;
    e.start_size = 1;
    e.color = kGold;
  });
  run_frames(3);
  auto image = shot();
  EXPECT_TRUE(near(centre(*image), kGold));
  EXPECT_TRUE(near(corner(*image), kMint));
}

TEST_F(RenderSystemTest, MaterialIsTheRenderersOwnCopyAndTheSharedOneStaysPut) {
  MeshRenderer* left = nullptr;
  MeshRenderer* right = nullptr;
  auto shared = flat(kCoral);
  start_scene([&] {
    camera("Main", {0, 0, 0}, kMint, true);
    left = &box("Left", {-1, 0, 5}, shared);
    right = &box("Right", {1, 0, 5}, shared);
  });
  Material& own = left->material();
  own.set_color(kGold);
  EXPECT_EQ(&left->material(), &own) << "made once, then reused";
  EXPECT_EQ(left->shared_material.get(), &own);
  EXPECT_EQ(right->shared_material, shared);
  EXPECT_TRUE(near(u8(shared->color()), kCoral));

  run_frames(1);
  auto image = shot();
  const int x_left = 135 - 50, x_right = 135 + 50, y = 240;  // a unit is ~83 px at 5 units
  EXPECT_TRUE(near(image->pixel(x_left, y), kGold));
  EXPECT_TRUE(near(image->pixel(x_right, y), kCoral));

  // A copy of the object draws as the original does, and copies again on first access.
  GameObject& copy = instantiate(left->game_object());
  auto* copied = copy.get_component<MeshRenderer>();
  EXPECT_EQ(copied->shared_material.get(), &own);
  EXPECT_NE(&copied->material(), &own);
  copy.set_active(false);

  // Setting a shared asset afterwards: the renderer uses it, and material() copies it.
  auto blue = flat(kBlue);
  left->shared_material = blue;
  run_frames(1);
  EXPECT_TRUE(near(shot()->pixel(x_left, y), kBlue));
  EXPECT_NE(&left->material(), blue.get());
  EXPECT_TRUE(near(u8(left->material().color()), kBlue));
}

constexpr glm::vec3 kPivot{0.0f, 0.2f, 0.0f};  // the upper bone, in the body's space

// Two stacked boxes as one mesh, the upper one bound to a bone pivoting at the seam.
struct Rig {
  SkinnedMeshRenderer* skinned = nullptr;
  GameObject* upper_bone = nullptr;
  MeshRenderer* baked_view = nullptr;
};

std::shared_ptr<Mesh> two_part_mesh() {
  auto mesh = std::make_shared<Mesh>();
  auto part = meshes::make_box({0.6f, 1.0f, 0.6f});
  meshes::append_part(*mesh, *part,
                      {glm::translate(glm::mat4(1.0f), {0, -0.5f, 0}), glm::vec4(1), 0});
  meshes::append_part(*mesh, *part,
                      {glm::translate(glm::mat4(1.0f), {0, 0.5f, 0}), glm::vec4(1), 1});
  return mesh;
}

Rig build_rig(const std::shared_ptr<Material>& material) {
  Rig rig;
  GameObject& body = create_object("Body");
  body.transform().set_position({0.3f, -0.2f, 5});
  body.transform().set_local_scale(glm::vec3(1.2f));
  GameObject& root = create_object("Root", &body);
  GameObject& upper = create_object("Upper", &root);
  upper.transform().set_local_position(kPivot);
  auto& s = body.add_component<SkinnedMeshRenderer>();
  s.mesh = two_part_mesh();
  s.shared_material = material;
  s.bones = {Ref<GameObject>(root), Ref<GameObject>(upper)};
  // Bind: each bone's placement relative to the body, inverted.
  const glm::mat4 to_body = body.transform().world_to_local();
  s.bind_poses = {glm::inverse(to_body * root.transform().local_to_world()),
                  glm::inverse(to_body * upper.transform().local_to_world())};
  rig.skinned = &s;
  rig.upper_bone = &upper;

  GameObject& copy = create_object("Baked");
  copy.transform().set_position({0.3f, -0.2f, 5});
  copy.transform().set_local_scale(glm::vec3(1.2f));
  rig.baked_view = &copy.add_component<MeshRenderer>();
  rig.baked_view->shared_material = material;
  copy.set_active(false);
  return rig;
}

TEST_F(RenderSystemTest, BakeMeshGivesThePosedPositionsAndMatchesTheScreen) {
  Rig rig;
  Camera* main = nullptr;
  start_scene([&] {
    main = &camera("Main", {0, 0, 0}, kMint, true);
    rig = build_rig(std::make_shared<Material>(ShaderKind::ToonLit, kCoral));
  });
  // Bend the upper part a quarter turn about z at its bone.
  const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  rig.upper_bone->transform().set_local_rotation(turn);
  run_frames(1);

  Mesh baked;
  rig.skinned->bake_mesh(baked);
  const Mesh& bind = *rig.skinned->mesh;
  ASSERT_EQ(baked.vertex_count(), bind.vertex_count());
  EXPECT_EQ(baked.indices(), bind.indices());
  EXPECT_FALSE(baked.skinned());
  for (std::size_t i = 0; i < bind.vertex_count(); ++i) {
    const bool upper = bind.bone_indices()[i].x == 1;
    const glm::vec3 p = bind.positions()[i];
    const glm::vec3 n = bind.normals()[i];
    const glm::vec3 want_p = upper ? turn * (p - kPivot) + kPivot : p;
    const glm::vec3 want_n = upper ? turn * n : n;
    EXPECT_NEAR(glm::distance(baked.positions()[i], want_p), 0.0f, 1e-5f) << i;
    EXPECT_NEAR(glm::distance(baked.normals()[i], want_n), 0.0f, 1e-5f) << i;
  }

  // The skinned draw and a plain draw of the bake give the same picture.
  auto skinned = rendering::render_camera(*main, 96, 96);
  rig.baked_view->mesh = std::make_shared<Mesh>(baked);
  rig.baked_view->game_object().set_active(true);
  rig.skinned->game_object().set_active(false);
  auto plain = rendering::render_camera(*main, 96, 96);
  ASSERT_TRUE(skinned && plain);
  int differ = 0, subject = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      const glm::ivec4 a(skinned->pixel(x, y)), b(plain->pixel(x, y));
      if (glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec4(3)))) ++differ;
      if (!near(skinned->pixel(x, y), kMint)) ++subject;
    }
  EXPECT_GT(subject, 300);  // the pose is really on screen
  EXPECT_LE(differ, 8);     // edge pixels may round apart
}

TEST_F(RenderSystemTest, AFrameThatBuildsASceneKeepsThatFramesImageOfTheOldScene) {
  const Ref<GameObject> old_box = start_coral_then_blue();
  run_frames(1);
  EXPECT_TRUE(near(centre(*shot()), kCoral));
  // The old scene changes in frames nobody shoots; the load frame's image must show that.
  old_box->transform().set_position({0, 0, -5});
  run_frames(3);
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);  // builds the new scene at its end
  auto held = shot();
  EXPECT_TRUE(near(centre(*held), kMint)) << "an image older than the frame";
  EXPECT_TRUE(near(corner(*held), kMint));
  run_frames(1);
  EXPECT_TRUE(near(centre(*shot()), kBlue));
}

TEST_F(RenderSystemTest, ASceneGoesToTheGpuInItsLoadNotInItsFirstFrame) {
  start_scene([] { camera("Main", {0, 0, 0}, kMint, true); });
  engine->scene_list().add("Boxes", [] {
    camera("Main", {0, 0, 0}, kSky, true);
    box("Box", {0, 0, 5}, flat(kBlue));
  });
  run_frames(2);  // headless frames draw nothing until a shot
  EXPECT_EQ(render->renderer().stats().meshes, 0);
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);
  EXPECT_GE(render->renderer().stats().meshes, 1) << "the box uploaded in the load";
  run_frames(1);
  EXPECT_TRUE(near(centre(*shot()), kBlue)) << "and the screen shows the scene";
}

TEST_F(RenderSystemTest, AnAsyncScreenCaptureArrivesLaterWithThatFramesImage) {
  const Ref<GameObject> moving = start_coral_then_blue();
  run_frames(1);
  const auto capture_later = [&] {
    auto image = std::make_shared<std::optional<Texture>>();
    EXPECT_TRUE(rendering::capture_screen_async([image](const Texture* t) {
      ASSERT_TRUE(t);
      *image = *t;
    }));
    return image;
  };
  const auto expected = shot();
  const auto image = capture_later();
  moving->transform().set_position({0, 0, -5});  // after the request: not in the image
  ASSERT_TRUE(run_frames_while([&] { return !image->has_value(); })) << "delivered later";
  ASSERT_EQ((*image)->pixels().size(), expected->pixels().size());
  EXPECT_TRUE(std::ranges::equal((*image)->pixels(), expected->pixels()))
      << "the image of the frame it was asked in";

  // Right after a load frame, the image that frame ended with: the old scene's.
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);
  const auto held = capture_later();
  ASSERT_TRUE(run_frames_while([&] { return !held->has_value(); }));
  EXPECT_TRUE(near(centre(**held), kMint));
}

TEST_F(RenderSystemTest, ImagesOfOneShapeShareAQuadAndOneResizedLeavesTheOthers) {
  std::vector<Ref<GameObject>> coins;
  start_scene([&] {
    camera("Main", {0, 0, 0}, kMint, true);
    GameObject& canvas = create_object("Canvas");
    canvas.add_component<UICanvas>();
    for (int i = 0; i < 30; ++i) {  // a burst of coins in a row, 80 reference pixels each
      GameObject& o = create_object("Coin", &canvas);
      auto& rect = o.add_component<RectElement>();
      rect.size = {80, 80};
      rect.anchored_position = {-400.0f + 30.0f * static_cast<float>(i), 0.0f};
      o.add_component<Image>().color = kGold;
      coins.emplace_back(&o);
    }
  });
  run_frames(1);
  const auto before = shot();
  EXPECT_EQ(render->renderer().stats().meshes, 1) << "one quad for thirty coins";

  coins.back()->get_component<RectElement>()->size = {400, 400};
  run_frames(1);
  const auto after = shot();
  EXPECT_EQ(render->renderer().stats().meshes, 2);
  // The last coin sits at 470 reference pixels right of the centre (a quarter on this screen).
  const glm::ivec2 last{135 + 470 / 4, 240};
  EXPECT_TRUE(near(before->pixel(last.x, last.y + 30), kMint));
  EXPECT_TRUE(near(after->pixel(last.x, last.y + 30), kGold)) << "the grown coin";
  for (int y = 220; y < 260; ++y)
    for (int x = 20; x < 60; ++x)
      ASSERT_EQ(after->pixel(x, y), before->pixel(x, y)) << "the first coins stay as they were";
}

// A camera render asked for without waiting: the image once it has arrived.
std::shared_ptr<Texture> photo_later(const Camera& camera, int size) {
  return rendering::render_camera_async(camera, size, size,
                                        [](const Texture* t) { ASSERT_TRUE(t); });
}

TEST_F(RenderSystemTest, ThePhotoThreadDrawsWhatTheMainThreadDraws) {
  Rig rig;
  Camera* main = nullptr;
  start_scene([&] {
    main = &camera("Main", {0, 0, 0}, kMint, true);
    auto checks = std::make_shared<Texture>(4, 4, u8(kGold));
    for (int i = 0; i < 4; ++i) checks->set_pixel(i, i, u8(kBlue));
    auto textured = std::make_shared<Material>(ShaderKind::ToonLit, glm::vec4(1.0f));
    textured->set_main_texture(checks);
    box("Textured", {-1.2f, 0.8f, 5}, textured);
    box("Glass", {0.4f, 0.5f, 4},
        std::make_shared<Material>(ShaderKind::Transparent, glm::vec4(0.2f, 0.9f, 0.3f, 0.5f)));
    auto sprite = flat(kCoral);
    sprite->set_billboard(true);
    box("Sprite", {1.2f, -1.0f, 6}, sprite)
        .game_object()
        .transform()
        .set_local_rotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0))));
    rig = build_rig(std::make_shared<Material>(ShaderKind::ToonLit, kCoral));
  });
  rig.upper_bone->transform().set_local_rotation(
      glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1)));
  run_frames(1);
  const auto later = photo_later(*main, 128);
  const auto now = rendering::render_camera(*main, 128, 128);
  ASSERT_TRUE(now);
  render->deliver_captures(true);
  // The next one stands in opaque black, at its size, until it arrives.
  const auto next = photo_later(*main, 128);
  ASSERT_EQ(next->width(), 128);
  for (int y = 0; y < 128; y += 9)
    for (int x = 0; x < 128; x += 7) ASSERT_EQ(next->pixel(x, y), glm::u8vec4(0, 0, 0, 255));
  render->deliver_captures(true);
  EXPECT_TRUE(std::ranges::equal(next->pixels(), now->pixels()));
  ASSERT_TRUE(render->photos_on_worker()) << "this driver shares contexts, so photos go there";
  ASSERT_EQ(later->pixels().size(), now->pixels().size());
  EXPECT_TRUE(std::ranges::equal(later->pixels(), now->pixels()));
  int drawn = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) drawn += !near(now->pixel(x, y), kMint);
  EXPECT_GT(drawn, 2000) << "the scene is really in the picture";
}

TEST_F(RenderSystemTest, APhotoShowsTheSceneAsItWasAskedForAfterChangesAndAnUnload) {
  Camera* main = nullptr;
  MeshRenderer* subject = nullptr;
  auto paint = std::make_shared<Texture>(2, 2, u8(kGold));
  start_scene([&] {
    main = &camera("Main", {0, 0, 0}, kMint, true);
    auto material = flat(glm::vec4(1.0f));
    material->set_main_texture(paint);
    subject = &box("Subject", {0, 0, 5}, material);
  });
  engine->scene_list().add("Empty", [] { camera("Main", {0, 0, 0}, kSky, true); });
  run_frames(1);
  const auto photo = photo_later(*main, 64);
  // Changed in the same frame, and drawn (so uploaded) before the photo is handed over.
  paint->fill(u8(kBlue));
  std::vector<glm::vec3> moved = subject->mesh->positions();
  for (glm::vec3& p : moved) p.x += 3.0f;
  auto mesh = std::make_shared<Mesh>(*subject->mesh);
  mesh->set_positions(moved);
  subject->mesh = mesh;
  EXPECT_TRUE(near(centre(*shot()), kMint)) << "the screen has the box moved away";
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(2);
  render->deliver_captures(true);
  EXPECT_TRUE(near(centre(*photo), kGold)) << "the photo has the box as it was, in gold";
}

// The after photo as the showroom shows it: a UI image of the photo the photo thread drew,
// shown with no upload, with the photo's own pixels (not the stand-in, not the main view).
TEST_F(RenderSystemTest, AnArrivedPhotoShowsOnScreenWithoutAnUpload) {
  Camera* photographer = nullptr;
  Image* panel = nullptr;
  start_scene([&] {
    camera("Main", {0, 0, 0}, kSky, true);
    photographer = &camera("Photo", {0, 0, -40}, kMint, false);
    box("Subject", {0, 0, -35}, flat(kCoral));
    panel = &centred_image(glm::vec4(1.0f), {1080, 1920});
  });
  rendering::expect_camera_renders(64, 64);
  run_frames(1);
  const auto photo = photo_later(*photographer, 64);
  panel->picture = std::make_shared<Picture>(photo);
  render->deliver_captures(true);
  ASSERT_TRUE(render->photos_on_worker());
  const auto screen = shot();
  EXPECT_EQ(render->renderer().stats().texels_uploaded, 0) << "the UI drew the kept texture";
  EXPECT_TRUE(near(centre(*screen), kCoral)) << "the photo's subject";
  EXPECT_TRUE(near(corner(*screen), kMint)) << "the photo's backdrop, not the main view's sky";
}

// Textures and meshes of objects not shown yet reach the GPU ahead, so the frame that shows
// them sends nothing; those of objects gone meanwhile are skipped.
TEST_F(RenderSystemTest, HiddenTexturesAndMeshesAreSentAheadOfTheFrameThatShowsThem) {
  GameObject* hidden = nullptr;
  GameObject* dropped = nullptr;
  GameObject* prop = nullptr;
  auto gold = std::make_shared<Texture>(32, 32, u8(kGold));
  start_scene([&] {
    camera("Main", {0, 0, 0}, kMint, true);
    auto textured = flat(glm::vec4(1.0f));
    textured->set_main_texture(std::make_shared<Texture>(16, 16, u8(kBlue)));
    dropped = &box("Later", {0, 0, 5}, textured).game_object();
    dropped->set_active(false);
    prop = &box("Prop", {1.5f, 0, 5}, flat(kCoral)).game_object();
    prop->set_active(false);
    Image& image = centred_image(glm::vec4(1.0f));
    image.picture = std::make_shared<Picture>(gold);
    hidden = &image.game_object();
    hidden->set_active(false);
  });
  run_frames(1);
  destroy(*dropped);
  run_frames(1);
  EXPECT_TRUE(render->upload_hidden_assets(std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(render->upload_hidden_ui(std::numeric_limits<double>::infinity()));
  hidden->set_active(true);
  prop->set_active(true);
  const auto screen = shot();
  EXPECT_EQ(render->renderer().stats().texels_uploaded, 0);
  EXPECT_EQ(render->screen_uploads(), 0) << "the prop's box and the image's quad";
  EXPECT_TRUE(near(centre(*screen), kGold));
}

// In a window, what a new scene has not drawn yet is sent ahead from its second frame of play
// on: the frame that built it and its first frame of play have enough to do.
TEST(RenderSystemWindow, HiddenTexturesGoAheadFromTheNewScenesSecondFrameOfPlay) {
  for (const int frames_of_play : {1, 2}) {
    SCOPED_TRACE(std::to_string(frames_of_play) + " frame(s) of play");
    test::TempDir dir;
    engine::EngineConfig config;
    config.data_dir = dir.path();
    config.screen_width = 90;
    config.screen_height = 160;
    engine::Engine engine(config);
    engine::GlContextOptions options;
    options.screen_size = {90, 160};
    options.headless = false;  // a window of SDL's offscreen driver under the tests
    options.vsync = false;
    options.photo_thread = false;
    auto& render = engine.add_system<engine::RenderSystem>(options);
    ASSERT_TRUE(render.ready()) << render.error();
    auto later = std::make_shared<Texture>(16, 16, glm::u8vec4(200, 40, 40, 255));
    engine.scene_list().add("First", [] { camera("Main", {0, 0, 0}, kMint, true); });
    engine.scene_list().add("Second", [later] {
      camera("Main", {0, 0, 0}, kMint, true);
      auto material = flat(glm::vec4(1.0f));
      material->set_main_texture(later);
      box("Later", {0, 0, 5}, material).game_object().set_active(false);
    });
    engine.start(0);
    engine.frame(1.0 / 60.0);
    engine.request_load(1);
    engine.frame(1.0 / 60.0);  // builds the second scene
    for (int i = 0; i < frames_of_play; ++i) engine.frame(1.0 / 60.0);
    EXPECT_EQ(render.renderer().upload(*later), frames_of_play == 1) << "sent already";
  }
}

// A loading screen may send a later screen's picture itself: the frame that first draws it
// then sends nothing, where without that it sends the whole texture.
TEST_F(RenderSystemTest, APictureSentAheadIsNotSentAgainByTheFrameThatFirstDrawsIt) {
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "sent ahead" : "not sent ahead");
    auto gold = std::make_shared<Texture>(32, 32, u8(kGold));
    GameObject* hidden = nullptr;
    start_scene([&] {
      camera("Main", {0, 0, 0}, kMint, true);
      Image& image = centred_image(glm::vec4(1.0f));
      image.picture = std::make_shared<Picture>(gold);
      hidden = &image.game_object();
      hidden->set_active(false);
    });
    run_frames(1);
    (void)shot();
    if (ahead) rendering::upload_ahead(*gold);
    hidden->set_active(true);
    run_frames(1);  // laid out
    const auto screen = shot();
    EXPECT_EQ(render->renderer().stats().texels_uploaded, ahead ? 0 : 32 * 32);
    EXPECT_TRUE(near(centre(*screen), kGold));
  }
}

// Shown later: a label over a picture in a panel that is switched off, and an image under a
// fader at nothing. Their meshes, the picture and the font's atlas reach the GPU ahead, so
// the frame that shows them sends nothing; a label gone meanwhile is let go of.
TEST_F(RenderSystemTest, HiddenUIIsSentAheadOfTheFrameThatShowsIt) {
  GameObject* panel = nullptr;
  GameObject* dropped = nullptr;
  GroupFader* fader = nullptr;
  start_scene([&] {
    camera("Main", {0, 0, 0}, kMint, true);
    Image& picture = centred_image(glm::vec4(1.0f), {400, 400});
    picture.picture = std::make_shared<Picture>(std::make_shared<Texture>(8, 8, u8(kGold)));
    panel = &picture.game_object();
    GameObject& label = create_object("Reward", panel);
    label.add_component<RectElement>().size = {400, 120};
    auto& text = label.add_component<Text>();
    text.text = "$500";
    text.font_size = 100;
    text.color = {0, 0, 0, 1};
    dropped = &create_object("Gone", panel);
    dropped->add_component<RectElement>().size = {300, 100};
    dropped->add_component<Text>().text = "$1";
    panel->set_active(false);
    GameObject& notice = create_object("Notice", panel->transform().parent());
    auto& rect = notice.add_component<RectElement>();
    rect.size = {100, 100};
    rect.anchored_position = {0, 600};
    notice.add_component<Image>().color = kBlue;
    fader = &notice.add_component<GroupFader>();
    fader->alpha = 0.0f;
  });
  run_frames(1);
  EXPECT_TRUE(render->upload_hidden_ui(std::numeric_limits<double>::infinity()));
  destroy(*dropped);
  run_frames(1);
  EXPECT_TRUE(render->upload_hidden_ui(std::numeric_limits<double>::infinity()));
  panel->set_active(true);
  fader->alpha = 1.0f;
  const auto screen = shot();
  EXPECT_EQ(render->screen_uploads(), 0);
  EXPECT_TRUE(near(screen->pixel(135, 240 - 40), kGold)) << "the picture, below the label";
  EXPECT_TRUE(near(screen->pixel(135, 240 + 150), kBlue)) << "the image faded in";
  int ink = 0;
  for (int x = 85; x < 185; ++x) ink += screen->pixel(x, 240).x < 60;
  EXPECT_GT(ink, 10) << "the label's glyphs";
}

// The balance's label while it is hidden: set to one amount, sent ahead, then set to the
// next. Shown, it has the new amount, exactly as a label that always had it; sent ahead again
// after the change, showing it sends nothing.
TEST_F(RenderSystemTest, AHiddenLabelChangedAfterBeingSentAheadShowsItsNewText) {
  for (const bool sent_again : {true, false}) {
    SCOPED_TRACE(sent_again ? "sent again after the change" : "changed after the last send");
    Text* label = nullptr;
    start_scene([&] {
      camera("Main", {0, 0, 0}, kMint, true);
      GameObject& canvas = create_object("Canvas");
      canvas.add_component<UICanvas>();
      GameObject& o = create_object("MoneyText", &canvas);
      o.add_component<RectElement>().size = {600, 300};
      label = &o.add_component<Text>();
      label->text = "$600";
      label->font_size = 150;
      label->color = {0, 0, 0, 1};
    });
    run_frames(1);
    const auto expected = shot();
    label->game_object().set_active(false);
    label->text = "$100";
    run_frames(1);
    ASSERT_TRUE(render->upload_hidden_ui(std::numeric_limits<double>::infinity()));
    label->text = "$600";
    run_frames(1);
    if (sent_again) {
      EXPECT_TRUE(render->upload_hidden_ui(std::numeric_limits<double>::infinity()));
    }
    label->game_object().set_active(true);
    const auto screen = shot();
    EXPECT_EQ(render->screen_uploads(), sent_again ? 0 : 1);
    EXPECT_TRUE(std::ranges::equal(screen->pixels(), expected->pixels()));
  }
}

// A budget of nothing still makes progress: one label built and sent a call, and the call
// that readies the last says so.
TEST_F(RenderSystemTest, TheHiddenUIIsSentAShapeACallWithinABudgetOfNothing) {
  constexpr int kLabels = 12;
  GameObject* panel = nullptr;
  start_scene([&] {
    camera("Main", {0, 0, 0}, kMint, true);
    GameObject& canvas = create_object("Canvas");
    canvas.add_component<UICanvas>();
    panel = &create_object("Prices", &canvas);
    panel->add_component<RectElement>().size = {1080, 1920};
    for (int i = 0; i < kLabels; ++i) {
      GameObject& o = create_object("Price", panel);
      auto& rect = o.add_component<RectElement>();
      rect.size = {300, 100};
      rect.anchored_position = {0.0f, i * 120.0f - 700.0f};
      o.add_component<Text>().text = "$" + std::to_string(100 * (i + 1));
    }
    panel->set_active(false);
  });
  run_frames(1);
  int calls = 1;
  while (!render->upload_hidden_ui(0.0) && calls <= kLabels) ++calls;
  EXPECT_EQ(calls, kLabels);
  EXPECT_TRUE(render->upload_hidden_ui(0.0)) << "nothing is left";
  panel->set_active(true);
  (void)shot();
  EXPECT_EQ(render->screen_uploads(), 0);
}

class MainThreadPhotoTest : public RenderSystemTest {
 protected:
  [[nodiscard]] bool photo_thread() const override { return false; }
};

TEST_F(MainThreadPhotoTest, PhotosAndShotsStillArriveLaterWithTheImageAskedFor) {
  Camera* main = nullptr;
  MeshRenderer* subject = nullptr;
  start_scene([&] {
    main = &camera("Main", {0, 0, 0}, kMint, true);
    subject = &box("Subject", {0, 0, 5}, flat(kCoral));
  });
  run_frames(1);
  const auto expected_photo = rendering::render_camera(*main, 64, 64);
  const auto expected_screen = shot();
  const auto photo = photo_later(*main, 64);
  auto screen = std::make_shared<std::optional<Texture>>();
  ASSERT_TRUE(rendering::capture_screen_async([screen](const Texture* t) {
    ASSERT_TRUE(t);
    *screen = *t;
  }));
  subject->game_object().transform().set_position({0, 0, -5});  // after both were asked for
  ASSERT_TRUE(run_frames_while([&] { return !screen->has_value(); }));
  EXPECT_FALSE(render->photos_on_worker());
  ASSERT_TRUE(expected_photo);
  EXPECT_TRUE(std::ranges::equal(photo->pixels(), expected_photo->pixels()));
  EXPECT_TRUE(std::ranges::equal((*screen)->pixels(), expected_screen->pixels()));
  EXPECT_TRUE(near(centre(*photo), kCoral));
}

// Where a read-back waits behind the GPU's queue (a browser), the image is taken in a later
// frame once the GPU has caught up; whenever the frames stop on the way (a quit, a drain),
// what arrives is still the scene as it was asked for, pixel for pixel.
TEST_F(MainThreadPhotoTest, AReadHeldForTheGpuGivesTheImageAskedForAtEveryStage) {
  Camera* main = nullptr;
  MeshRenderer* subject = nullptr;
  start_scene([&] {
    main = &camera("Main", {0, 0, 0}, kMint, true);
    subject = &box("Subject", {0, 0, 5}, flat(kCoral));
  });
  render->set_reads_wait_for_queue(true);
  run_frames(1);
  const auto expected = rendering::render_camera(*main, 96, 80);
  ASSERT_TRUE(expected);
  for (const int frames_before_drain : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE("frames before the drain: " + std::to_string(frames_before_drain));
    subject->game_object().transform().set_position({0, 0, 5});
    bool arrived = false;
    const auto photo = rendering::render_camera_async(*main, 96, 80, [&](const Texture* t) {
      ASSERT_TRUE(t);
      arrived = true;
    });
    subject->game_object().transform().set_position({0, 0, -5});  // after it was asked for
    if (frames_before_drain < 0) {
      ASSERT_TRUE(run_frames_while([&] { return !arrived; })) << "it arrives on its own";
    } else {
      run_frames(frames_before_drain);
      render->deliver_captures(true);
    }
    ASSERT_TRUE(arrived);
    ASSERT_EQ(photo->pixels().size(), expected->pixels().size());
    EXPECT_TRUE(std::ranges::equal(photo->pixels(), expected->pixels()));
  }
}

TEST(RenderSystemAbsent, CapturesAreNullWithoutARenderer) {
  test::TempDir dir;
  engine::EngineConfig config;
  config.data_dir = dir.path();
  engine::Engine engine(config);
  engine.scene_list().add("Empty", [] { camera("Main", {0, 0, 0}, kMint, true); });
  engine.start(0);
  engine.frame(1.0 / 60.0);
  EXPECT_EQ(rendering::capture_screen(), nullptr);
  EXPECT_EQ(rendering::render_camera(*Camera::main(), 8, 8), nullptr);
}

}  // namespace
}  // namespace salon
