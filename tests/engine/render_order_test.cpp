// Draw order and state: opaque before blended, UI in submission order over everything,
// kept destination alpha, mirrored and double-sided faces, and GL copies of dead assets.

#include <glm/gtc/quaternion.hpp>

#include "render_fixture.h"

namespace salon::engine::testing {
namespace {

using RenderOrder = RenderTest;

TEST_F(RenderOrder, UiItemsDrawInSubmissionOrderOverTheSceneIgnoringDepth) {
  const auto box = make_box();
  const auto quad = make_quad({4, 4});
  const Material solid(ShaderKind::ToonLit, {0, 0, 1, 1});
  const Material red(ShaderKind::UI, {1, 0, 0, 1});
  const Material green(ShaderKind::UI, {0, 1, 0, 0.5f});
  View view = camera_at({0, 0, 0});
  view.items.push_back(item(*quad, red, {0, 0, 10}));  // far behind the box
  view.items.push_back(item(*box, solid, {0, 0, 4}));
  view.items.push_back(item(*quad, green, {0, 0, 20}));  // later, so on top of the red

  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), {128, 128, 0, 255}));
}

TEST_F(RenderOrder, OpaqueItemsDrawBeforeTransparentOnesWhateverTheOrder) {
  const auto box = make_box();
  const auto quad = make_quad({0.5f, 0.5f});
  const Material blue(ShaderKind::Unlit, {0, 0, 1, 1});
  Material glass(ShaderKind::Transparent, {1, 1, 1, 0.5f});
  glass.set_float(material_property::kRampThreshold, -1.0f);  // fully lit: plain colour
  View view = camera_at({0, 0, 0});
  view.items.push_back(item(*quad, glass, {0, 0, 2}));  // in front, submitted first
  view.items.push_back(item(*box, blue, {0, 0, 6}));

  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), {128, 128, 255, 255}));

  // Behind an opaque item, a transparent one is hidden: it is depth tested.
  view.items.front().model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 8));
  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), {0, 0, 255, 255}));
}

TEST_F(RenderOrder, BlendingKeepsAnOpaqueTargetOpaque) {
  const auto quad = make_quad({4, 4});
  Material faint(ShaderKind::Transparent, {1, 1, 1, 0.25f});
  const Material faint_ui(ShaderKind::UI, {1, 1, 1, 0.25f});
  View view = camera_at({0, 0, 0}, {0, 0, 0, 1});
  view.items.push_back(item(*quad, faint, {0, 0, 2}));
  view.items.push_back(item(*quad, faint_ui, {0, 0, 2}));
  EXPECT_EQ(draw(view)->pixel(32, 32).w, 255);
}

TEST_F(RenderOrder, MirroredModelsStillShowTheirOutside) {
  const auto box = make_box();
  const Material material(ShaderKind::ToonLit, {0.9f, 0.5f, 0.3f, 1.0f});
  View view = camera_at({0, 0, 0});
  view.lighting = head_on_light();
  view.items.push_back(item(*box, material, {0, 0, 3}, {-1.0f, 1.0f, 1.0f}));
  // The inside's far face would point away from the light and show the shadow tint.
  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), to_u8(material.color())));
}

TEST_F(RenderOrder, BackFacesAreCulledUnlessDoubleSided) {
  const auto quad = make_quad({2, 2});
  Material material(ShaderKind::ToonLit, {1, 1, 1, 1});
  View view = camera_at({0, 0, 0});
  view.lighting = head_on_light();
  DrawItem turned = item(*quad, material, {0, 0, 3});
  turned.model =
      turned.model * glm::mat4_cast(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  view.items.push_back(turned);
  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), to_u8(view.clear_color)));

  material.set_double_sided(true);
  // Lit from the side seen: that side faces the camera and the light behind it.
  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), {255, 255, 255, 255}));
}

TEST_F(RenderOrder, GlCopiesOfDeadAssetsAreDropped) {
  const Material material(ShaderKind::Unlit);
  View view = camera_at({0, 0, 0});
  renderer().render(view);
  const RenderStats before = renderer().stats();
  {
    const auto mesh = make_box();
    auto textured = material.copy();
    textured->set_main_texture(std::make_shared<Texture>(2, 2, glm::u8vec4(255)));
    view.items.push_back(item(*mesh, *textured, {0, 0, 4}));
    renderer().render(view);
    EXPECT_EQ(renderer().stats().meshes, before.meshes + 1);
    EXPECT_EQ(renderer().stats().textures, before.textures + 1);
    view.items.clear();
  }
  renderer().render(view);
  EXPECT_EQ(renderer().stats().meshes, before.meshes);
  EXPECT_EQ(renderer().stats().textures, before.textures);
}

}  // namespace
}  // namespace salon::engine::testing
