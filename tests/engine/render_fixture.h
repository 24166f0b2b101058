#pragma once
// A headless GL context and renderer shared by one test suite, plus small scene helpers.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "engine/backend/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"
#include "platform/mesh_builders.h"
#include "platform/rendering.h"

namespace salon::engine::testing {

// The render tests draw the stock shapes.
using namespace salon::meshes;

inline constexpr glm::ivec2 kScreen{90, 160};

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GlContextOptions options;
    options.screen_size = kScreen;
    options.headless = true;
    context_ = GlContext::create(options, &error_);
    if (context_) renderer_ = std::make_unique<Renderer>(*context_);
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    context_.reset();
  }
  void SetUp() override { ASSERT_TRUE(context_) << "no GL context: " << error_; }

  Renderer& renderer() { return *renderer_; }
  GlContext& context() { return *context_; }

  // A perspective camera at `position` looking along +z (unrotated), clearing to `clear`.
  static View camera_at(glm::vec3 position, glm::vec4 clear = {0.1f, 0.2f, 0.3f, 1.0f}) {
    View view;
    view.view = view_matrix(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    view.projection.fov_y_degrees = 60.0f;
    view.projection.near_plane = 0.1f;
    view.projection.far_plane = 100.0f;
    view.clear_color = clear;
    return view;
  }

  static DrawItem item(const Mesh& mesh, const Material& material, glm::vec3 at = glm::vec3(0.0f),
                       glm::vec3 scale = glm::vec3(1.0f)) {
    DrawItem d;
    d.mesh = &mesh;
    d.material = &material;
    d.model = glm::scale(glm::translate(glm::mat4(1.0f), at), scale);
    return d;
  }

  // Light that comes from behind a camera looking along +z, straight onto faces turned to it.
  static Lighting head_on_light() {
    Lighting l;
    l.direction = {0.0f, 0.0f, 1.0f};
    return l;
  }

  std::shared_ptr<Texture> draw(const View& view, int size = 64) {
    RenderTarget target(size, size);
    renderer().render(view, target);
    return renderer().read_pixels(target);
  }

  static glm::u8vec4 to_u8(glm::vec4 c) {
    return glm::u8vec4(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f));
  }

 private:
  static inline std::unique_ptr<GlContext> context_;
  static inline std::unique_ptr<Renderer> renderer_;
  static inline std::string error_;
};

// Channel-wise closeness for GPU output (8-bit rounding differs between drivers).
inline ::testing::AssertionResult near_color(glm::u8vec4 actual, glm::u8vec4 expected,
                                             int tolerance = 2) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(int{actual[i]} - int{expected[i]}) > tolerance) {
      return ::testing::AssertionFailure()
             << "got (" << int{actual.x} << ", " << int{actual.y} << ", " << int{actual.z} << ", "
             << int{actual.w} << "), expected (" << int{expected.x} << ", " << int{expected.y}
             << ", " << int{expected.z} << ", " << int{expected.w} << ") ±" << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace salon::engine::testing
