// The scene's Light component sets the direction and colours every camera's view is lit with.

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/renderers.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

class RenderLightTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(test::install_render_system(*engine));
    start_scene([this] {
      GameObject& eye = create_object("Main");
      camera = &eye.add_component<Camera>();
      camera->is_main = true;
      GameObject& box = create_object("Box");
      box.transform().set_position({0, 0, 5});
      auto& r = box.add_component<MeshRenderer>();
      r.mesh = meshes::make_box();
      r.shared_material = std::make_shared<Material>(ShaderKind::ToonLit, glm::vec4(1.0f));
      GameObject& sun = create_object("Sun");
      light = &sun.add_component<Light>();
      light->color = {1.0f, 0.5f, 0.25f};
      light->ambient = {0.2f, 0.4f, 0.6f};
    });
    run_frames(1);
  }
  // The box's face towards the camera, as the camera sees it.
  glm::ivec3 face() {
    auto image = rendering::render_camera(*camera, 32, 32);
    EXPECT_TRUE(image);
    return image ? glm::ivec3(image->pixel(16, 16)) : glm::ivec3(-1);
  }
  void aim(glm::vec3 travel) {
    light->transform().set_rotation(glm::rotation(glm::vec3(0, 0, 1), glm::normalize(travel)));
  }

  Camera* camera = nullptr;
  Light* light = nullptr;
};

TEST_F(RenderLightTest, TheLightsDirectionAndColoursReachTheView) {
  aim({0.1f, -0.2f, 1.0f});  // travels with the view: the face is lit
  EXPECT_EQ(face(), glm::ivec3(255, 128, 64));
  aim({0.1f, -0.2f, -1.0f});  // travels towards the camera: the face is in shade
  EXPECT_EQ(face(), glm::ivec3(51, 102, 153));
  light->set_enabled(false);
  const glm::ivec3 fallback = face();
  EXPECT_NE(fallback, glm::ivec3(51, 102, 153)) << "without a light, the default one";
  EXPECT_NE(fallback, glm::ivec3(255, 128, 64));
}

}  // namespace
}  // namespace salon
