// Instanced drawing: a run of identical meshes drawn in one call looks exactly like the same
// meshes drawn one by one, and the scene view turns long runs (and only those) into one item.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/scene_view.h"
#include "engine/render/shader_library.h"
#include "platform/renderers.h"
#include "render_fixture.h"
#include "support/engine_fixture.h"

namespace salon::engine::testing {
namespace {

// A 6 × 4 grid of small lit spheres in front of a camera at the origin, some rotated.
std::vector<glm::mat4> grid() {
  std::vector<glm::mat4> m;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      glm::mat4 t = glm::translate(glm::mat4(1.0f), {-1.25f + 0.5f * x, -0.75f + 0.5f * y, 4.0f});
      t = glm::rotate(t, 0.3f * static_cast<float>(x + y), glm::vec3(0, 1, 0));
      m.push_back(glm::scale(t, glm::vec3(0.18f + 0.02f * static_cast<float>(x))));
    }
  return m;
}

class InstancedDraw : public RenderTest {};

TEST_F(InstancedDraw, OneCallMatchesSeparateDrawsPixelForPixel) {
  const auto sphere = make_sphere(1.0f);
  const Material lit(ShaderKind::ToonLit, {0.9f, 0.5f, 0.4f, 1.0f});
  const std::vector<glm::mat4> matrices = grid();

  View separate = camera_at({0, 0, 0});
  separate.lighting = head_on_light();
  for (const glm::mat4& m : matrices) {
    DrawItem d = item(*sphere, lit);
    d.model = m;
    separate.items.push_back(d);
  }
  const auto expected = draw(separate, 96);

  View instanced = camera_at({0, 0, 0});
  instanced.lighting = head_on_light();
  DrawItem batch = item(*sphere, lit);
  batch.instances = matrices;
  instanced.items.push_back(batch);
  const auto actual = draw(instanced, 96);
  EXPECT_EQ(renderer().stats().draw_calls, 1);

  int differing = 0, covered = 0;
  const glm::u8vec4 clear = to_u8({0.1f, 0.2f, 0.3f, 1.0f});
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      if (!near_color(actual->pixel(x, y), expected->pixel(x, y), 1)) ++differing;
      if (expected->pixel(x, y) != clear) ++covered;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(covered, 96 * 96 / 10) << "the grid should cover a good part of the image";

  // A plain draw of the same mesh after the batch reads no instance matrices.
  View after = camera_at({0, 0, 0});
  after.lighting = head_on_light();
  after.items.push_back(batch);
  DrawItem single = item(*sphere, lit, {0, 0, 4}, glm::vec3(0.2f));
  after.items.push_back(single);
  View alone = camera_at({0, 0, 0});
  alone.lighting = head_on_light();
  alone.items.push_back(single);
  const auto with_batch = draw(after, 96);
  const auto single_only = draw(alone, 96);
  EXPECT_TRUE(near_color(with_batch->pixel(48, 48), single_only->pixel(48, 48), 1));
}

TEST_F(InstancedDraw, PlainDrawsReadTheIdentityWhereInstancesGoBeforeAndAfterABatch) {
  // A box turned 45 degrees shows its depth in its outline and shading, so any instance
  // column a plain draw read wrongly would show.
  const auto box = make_box(glm::vec3(0.6f));
  const Material lit(ShaderKind::ToonLit, {0.9f, 0.5f, 0.4f, 1.0f});
  const glm::mat4 turned = glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, 3}),
                                       glm::radians(45.0f), glm::normalize(glm::vec3(1, 1, 0)));
  const auto view_of = [&](std::vector<DrawItem> items) {
    View v = camera_at({0, 0, 0});
    v.lighting = head_on_light();
    v.items = std::move(items);
    return v;
  };
  DrawItem plain = item(*box, lit);
  plain.model = turned;
  const std::vector<glm::mat4> identity{glm::mat4(1.0f)};
  DrawItem as_instance = plain;
  as_instance.instances = identity;
  const auto plain_image = draw(view_of({plain}), 96);
  const auto instanced_image = draw(view_of({as_instance}), 96);
  EXPECT_TRUE(std::ranges::equal(plain_image->pixels(), instanced_image->pixels()));

  // After a batch of the same mesh, far off to the left, the plain draw is unchanged.
  const std::vector<glm::mat4> far_left{glm::translate(glm::mat4(1.0f), {-30, 0, 0}),
                                        glm::translate(glm::mat4(1.0f), {-31, 1, 0})};
  DrawItem batch = plain;
  batch.instances = far_left;
  const auto after_batch = draw(view_of({batch, plain}), 96);
  EXPECT_TRUE(std::ranges::equal(after_batch->pixels(), plain_image->pixels()));
}

// The vertex arrays a draw reads must not depend on what was drawn before: a software GPU
// builds vertex code for each vertex array set-up it meets, so arrays edited around every
// instanced draw made the first batch of a mesh build code that no warm-up had built.
TEST_F(InstancedDraw, BatchesReadArraysOfTheirOwnSetUpOnceAndTheMeshsOwnStayPlain) {
  const auto quad = make_quad();
  const Material unlit(ShaderKind::Unlit, {0.9f, 0.5f, 0.4f, 1.0f});
  const std::vector<glm::mat4> three(3, glm::translate(glm::mat4(1.0f), {0, 0, 3}));
  const std::vector<glm::mat4> five(5, glm::translate(glm::mat4(1.0f), {0, 0, 4}));
  RenderTarget target(32, 32);
  const auto draw_list = [&](const std::vector<glm::mat4>& instances) {
    View v = camera_at({0, 0, 0});
    DrawItem d = item(*quad, unlit);
    d.instances = instances;
    DrawItem plain = item(*quad, unlit, {0, 0, 3});
    v.items = {d, plain};
    auto list = std::make_unique<DrawList>();
    renderer().resolve(v, *list);
    renderer().render(*list, target);
    return list;
  };
  // What each instance column of a vertex array holds: enabled, its buffer and its divisor.
  const auto columns = [](GLuint array) {
    std::vector<GLint> state;
    glBindVertexArray(array);
    for (GLuint column = 0; column < 4; ++column)
      for (GLenum what : {GL_VERTEX_ATTRIB_ARRAY_ENABLED, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING,
                          GL_VERTEX_ATTRIB_ARRAY_DIVISOR}) {
        GLint value = -1;
        glGetVertexAttribiv(attribute::kInstance + column, what, &value);
        state.push_back(value);
      }
    glBindVertexArray(0);
    return state;
  };

  const auto first = draw_list(three);
  ASSERT_EQ(first->calls.size(), 2u);
  const GpuMesh& gpu = *first->calls[0].mesh;
  // The plain draws' arrays never see a batch: every column as a fresh array has it.
  EXPECT_EQ(columns(gpu.vertex_array.get()), std::vector<GLint>(12, 0));
  ASSERT_TRUE(gpu.instanced_vertex_array);
  const GLuint batch_array = gpu.instanced_vertex_array.get();
  const std::vector<GLint> batch_state = columns(batch_array);
  const auto second = draw_list(five);
  EXPECT_EQ(gpu.instanced_vertex_array.get(), batch_array) << "made again for a later batch";
  EXPECT_EQ(columns(batch_array), batch_state) << "changed by a later batch";
  for (GLuint column = 0; column < 4; ++column) {
    EXPECT_EQ(batch_state[column * 3], 1) << "column " << column << " enabled";
    EXPECT_NE(batch_state[column * 3 + 1], 0) << "column " << column << " reads a buffer";
    EXPECT_EQ(batch_state[column * 3 + 2], 1) << "column " << column << " once per instance";
  }
  EXPECT_EQ(columns(gpu.vertex_array.get()), std::vector<GLint>(12, 0));
}

class InstanceRuns : public salon::test::EngineTest {};

TEST_F(InstanceRuns, LongRunsOfOneMeshAndMaterialBecomeOneItemInPlace) {
  auto mesh = make_sphere(0.5f);
  auto other = make_box();
  auto material = std::make_shared<Material>();
  std::vector<int> plan = {2, static_cast<int>(kMinInstanceRun), 1,
                           static_cast<int>(kMinInstanceRun) - 1};  // run lengths, alternating
  start_scene([&] {
    GameObject& cam = create_object("Camera");
    cam.add_component<Camera>().is_main = true;
    bool use_sphere = true;
    for (int run : plan) {
      for (int i = 0; i < run; ++i) {
        GameObject& o = create_object("Piece");
        o.transform().set_position({static_cast<float>(i), 0, 5});
        auto& r = o.add_component<MeshRenderer>();
        r.mesh = use_sphere ? mesh : other;
        r.shared_material = material;
      }
      use_sphere = !use_sphere;
    }
  });
  run_frames(1);
  SceneViewBuilder builder;
  View view;
  builder.build(*Camera::main(), view);
  // 2 separate, 1 batch, 1 separate, kMinInstanceRun − 1 separate.
  ASSERT_EQ(view.items.size(), 2 + 1 + 1 + kMinInstanceRun - 1);
  EXPECT_TRUE(view.items[0].instances.empty());
  ASSERT_EQ(view.items[2].instances.size(), kMinInstanceRun);
  EXPECT_EQ(view.items[2].mesh, other.get());
  EXPECT_FLOAT_EQ(view.items[2].instances[3][3].x, 3.0f);  // the fourth piece's own placement
  EXPECT_EQ(view.items[2].model, glm::mat4(1.0f));
  EXPECT_TRUE(view.items[3].instances.empty());
  EXPECT_EQ(view.items[3].mesh, mesh.get());
}

}  // namespace
}  // namespace salon::engine::testing

namespace salon::engine::testing {
namespace {

class BillboardDraw : public RenderTest {};

// However its object is turned, and drawn one by one or instanced, a billboard shows the
// image a quad squarely facing the camera would.
TEST_F(BillboardDraw, FacesTheCameraWhateverItsObjectsTurn) {
  const auto quad = make_quad();
  Material plain(ShaderKind::Unlit, {0.9f, 0.6f, 0.2f, 1.0f});
  plain.set_double_sided(true);
  Material sprite = plain;
  sprite.set_billboard(true);

  View facing = camera_at({0, 0, 0});
  facing.items.push_back(item(*quad, plain, {0.5f, 0.2f, 4.0f}, glm::vec3(1.5f)));
  const auto expected = draw(facing, 64);

  const glm::mat4 turned =
      glm::rotate(glm::scale(glm::translate(glm::mat4(1.0f), {0.5f, 0.2f, 4.0f}), glm::vec3(1.5f)),
                  glm::radians(90.0f), glm::vec3(0, 1, 0));
  const glm::mat4 tipped = glm::rotate(turned, glm::radians(60.0f), glm::vec3(1, 0, 0));
  for (const glm::mat4& model : {turned, tipped}) {
    View single = camera_at({0, 0, 0});
    DrawItem d = item(*quad, sprite);
    d.model = model;
    single.items.push_back(d);
    View instanced = camera_at({0, 0, 0});
    DrawItem batch = item(*quad, sprite);
    const std::vector<glm::mat4> one{model};
    batch.instances = one;
    instanced.items.push_back(batch);
    for (const View* view : {&single, &instanced}) {
      const auto actual = draw(*view, 64);
      int differing = 0, covered = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          if (!near_color(actual->pixel(x, y), expected->pixel(x, y), 1)) ++differing;
          if (actual->pixel(x, y) == to_u8(plain.color())) ++covered;
        }
      EXPECT_EQ(differing, 0) << (view == &single ? "single" : "instanced");
      EXPECT_GT(covered, 200) << "the sprite should show, not stand edge-on";
    }
  }
}

}  // namespace
}  // namespace salon::engine::testing
