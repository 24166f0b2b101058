// The main camera's screen-to-world point and screen ray, as the pointer rays use them.

#include "platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/view.h"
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

// A screen narrower than the reference portrait one keeps the reference's width of view: the
// vertical angle opens up, and the drawing and the screen points agree on it.
TEST_F(CameraTest, ATallScreenKeepsTheReferenceWidthAndDrawsWhatItsPointsSay) {
  const float half_width = std::tan(glm::radians(30.0f)) * 1080.0f / 1920.0f;
  const struct {
    glm::ivec2 screen;
    float half_height;  // of the view at depth 1
  } cases[] = {{{1080, 1920}, std::tan(glm::radians(30.0f))},
               {{1080, 2400}, half_width * 2400.0f / 1080.0f},
               {{900, 2400}, half_width * 2400.0f / 900.0f},
               {{1536, 2048}, std::tan(glm::radians(30.0f))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.x * 10000 + c.screen.y);
    const float aspect = static_cast<float>(c.screen.x) / static_cast<float>(c.screen.y);
    const glm::vec3 corner = camera->screen_to_world(glm::vec2(c.screen), 1.0f, c.screen);
    // The camera looks along +x with its right along -z.
    EXPECT_NEAR(corner.y - 2.0f, c.half_height, 1e-4f);
    EXPECT_NEAR(3.0f - corner.z, c.half_height * aspect, 1e-4f);
    const glm::vec3 back = camera->world_to_screen(corner, c.screen);
    EXPECT_NEAR(back.x, static_cast<float>(c.screen.x), 1e-2f);
    EXPECT_NEAR(back.y, static_cast<float>(c.screen.y), 1e-2f);
    // The drawing's projection puts that corner at the corner of clip space.
    engine::Projection p;
    p.fov_y_degrees = camera->field_of_view;
    const glm::vec4 clip =
        engine::projection_matrix(p, aspect) * camera->view_matrix() * glm::vec4(corner, 1.0f);
    EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-3f);
    EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace salon
