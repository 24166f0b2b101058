// The main camera's screen-to-world point and screen ray, as the pointer rays use them.

#include "platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_fixture.h"

namespace salon {
namespace {

class CameraTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      GameObject& o = create_object("Main Camera");
      o.transform().set_position({1, 2, 3});
      o.transform().set_euler_angles({0, 90, 0});  // looks along world +x; right is world -z
      camera = &o.add_component<Camera>();
      camera->is_main = true;
      camera->near_clip = 0.3f;
    });
  }
  static void expect_near(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
  static constexpr glm::ivec2 kScreen{1080, 1920};
  Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenPointsMapThroughTheFieldOfViewAndTheCamerasPlacement) {
  ASSERT_EQ(Camera::main(), camera);
  const float t = std::tan(glm::radians(30.0f));
  const float aspect = 1080.0f / 1920.0f;
  expect_near(camera->screen_to_world({540, 960}, 0.6f, kScreen), {1.6f, 2, 3});
  // Top-right corner at depth 2: view point (2·t·W/H, 2·t, 2).
  expect_near(camera->screen_to_world({1080, 1920}, 2.0f, kScreen),
              {1 + 2.0f, 2 + 2 * t, 3 - 2 * t * aspect});

  const Ray ray = camera->screen_point_to_ray({1080, 0}, kScreen);
  expect_near(ray.origin, camera->screen_to_world({1080, 0}, 0.3f, kScreen));
  expect_near(ray.direction, glm::normalize(glm::vec3(1, -t, -t * aspect)));

  camera->orthographic = true;
  camera->orthographic_size = 4.0f;
  expect_near(camera->screen_to_world({1080, 1920}, 2.0f, kScreen),
              {1 + 2.0f, 2 + 4.0f, 3 - 4.0f * aspect});
  const Ray flat = camera->screen_point_to_ray({0, 960}, kScreen);
  expect_near(flat.direction, {1, 0, 0});
  expect_near(flat.origin, {1.3f, 2, 3 + 4.0f * aspect});
}

}  // namespace
}  // namespace salon
