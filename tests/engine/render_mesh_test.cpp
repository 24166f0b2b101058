// Mesh data: normals, bounds, index width, validation, the primitive builders and parts.

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/mesh_builders.h"
#include "platform/rendering.h"

namespace salon::engine {
namespace {

using namespace salon::meshes;

// Takes the corners in order around the edge and splits the quad along the diagonal a-c. The
// caller's order decides the winding, and so which way the face points. Only positions and indices
// are set, which is already a valid mesh.
Mesh flat_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  Mesh mesh;
  mesh.set_positions({a, b, c, d});
  mesh.set_indices({0, 1, 2, 0, 2, 3});
  return mesh;
}

TEST(RenderMesh, RecalculatedNormalsOfAFlatQuadFollowItsFace) {
  // Clockwise seen from -z, so its front faces -z; then the same quad tilted.
  Mesh facing_camera = flat_quad({-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0});
  // The normal follows cross(b - a, c - a): here (0, 2, 0) × (2, 2, 0) = (0, 0, -4), which points
  // to -z.
  facing_camera.recalculate_normals();
  for (const glm::vec3& n : facing_camera.normals()) {
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
    EXPECT_NEAR(n.z, -1.0f, 1e-6f);
  }
  const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(35.0f), glm::vec3(1, 0, 0));
  auto tilted = [&](glm::vec3 p) { return glm::vec3(tilt * glm::vec4(p, 1)); };
  Mesh leaning =
      flat_quad(tilted({-1, -1, 0}), tilted({-1, 1, 0}), tilted({1, 1, 0}), tilted({1, -1, 0}));
  leaning.recalculate_normals();
  // The tilt is a pure rotation, so its 3x3 part turns normals correctly; a non-uniform scale
  // would need the inverse transpose.
  const glm::vec3 expected = glm::mat3(tilt) * glm::vec3(0, 0, -1);
  for (const glm::vec3& n : leaning.normals()) EXPECT_NEAR(glm::dot(n, expected), 1.0f, 1e-5f);
}

TEST(RenderMesh, SharedVerticesWeighNormalsByAreaAndSeamsStayApart) {
  // Vertex 0 is shared by a big triangle facing -z and a small one facing -x.
  Mesh mesh;
  mesh.set_positions({{0, 0, 0},
                      {0, 4, 0},
                      {4, 0, 0},  // area 8, facing -z
                      {0, 0, 1},
                      {0, 1, 0}});  // with vertex 0: area 0.5, facing -x
  mesh.set_indices({0, 1, 2, 0, 3, 4});
  mesh.recalculate_normals();
  // The weighted sum is (-0.5, 0, -8), so the shared normal leans only slightly to -x. Giving both
  // faces equal weight would put it halfway, near (-0.71, 0, -0.71), and fail.
  const glm::vec3 expected =
      glm::normalize(8.0f * glm::vec3(0, 0, -1) + 0.5f * glm::vec3(-1, 0, 0));
  EXPECT_NEAR(glm::dot(mesh.normals()[0], expected), 1.0f, 1e-6f);
  EXPECT_NEAR(mesh.normals()[2].z, -1.0f, 1e-6f) << "an unshared vertex keeps its own face";

  // A box's corners are split per face (their uvs differ): recalculating keeps them hard.
  const auto box = make_box();
  // This must be a copy, not a reference: recalculating replaces the box's normals, and a
  // reference would compare them with themselves.
  const std::vector<glm::vec3> built = box->normals();
  box->recalculate_normals();
  for (std::size_t i = 0; i < built.size(); ++i)
    EXPECT_NEAR(glm::dot(box->normals()[i], built[i]), 1.0f, 1e-6f) << "vertex " << i;
}

TEST(RenderMesh, BoundsIndexWidthAndValidation) {
  Mesh mesh = flat_quad({-1, -2, 0}, {-1, 2, 3}, {5, 2, 0}, {5, -2, 0});
  EXPECT_EQ(mesh.bounds().min, glm::vec3(-1, -2, 0));
  EXPECT_EQ(mesh.bounds().max, glm::vec3(5, 2, 3));
  EXPECT_EQ(mesh.bounds().center(), glm::vec3(2, 0, 1.5f));
  EXPECT_EQ(mesh.index_format(), IndexFormat::UInt16);
  EXPECT_EQ(mesh.validate(), "");

  mesh.set_positions(std::vector<glm::vec3>(70000, glm::vec3(0.0f)));
  // 70000 vertices are more than the 65536 that a 16-bit index can address. The indices are still
  // 0 to 3, so the width follows the vertex count and not the largest index in use.
  EXPECT_EQ(mesh.index_format(), IndexFormat::UInt32);

  // One way to break a valid mesh: spoil makes the single change, and message_part is text that
  // validate must mention, so a mesh rejected for another reason does not pass.
  struct Case {
    const char* what;
    std::function<void(Mesh&)> spoil;
    const char* message_part;
  };
  const Case cases[] = {
      {"short normals",
       [](Mesh& m) {
         m.set_normals({{0, 1, 0}});
       },
       "normals"},
      {"long uvs", [](Mesh& m) { m.set_uvs(std::vector<glm::vec2>(5)); }, "uvs"},
      {"index past the end",
       [](Mesh& m) {
         // With 4 vertices the last valid index is 3, so 4 tests the exact limit.
         m.set_indices({0, 1, 4});
       },
       "past the 4 vertices"},
      {"partial triangle",
       [](Mesh& m) {
         m.set_indices({0, 1});
       },
       "multiple of 3"},
      {"weights without indices", [](Mesh& m) { m.set_bones({}, std::vector<glm::vec4>(4)); },
       "bone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh quad, so one case's damage cannot cause the next one's
    // message.
    Mesh spoiled = flat_quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
    c.spoil(spoiled);
    EXPECT_NE(spoiled.validate().find(c.message_part), std::string::npos) << spoiled.validate();
  }
}

// A shape to build and the bounds it must fill. The name labels the case in test names and failure
// output.
struct Builder {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Bounds expected;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside Builder.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Builder& builder, std::ostream* out) { *out << builder.name; }

class RenderMeshBuilders : public ::testing::TestWithParam<Builder> {};

// Every triangle faces outward, agrees with its vertices' normals, and the shape fills the
// bounds it promises.
TEST_P(RenderMeshBuilders, TrianglesFaceOutwardAndNormalsAgree) {
  const auto mesh = GetParam().make();
  // These are assertions that stop the test, because the loop below indexes positions and normals
  // through the mesh's own indices and would read out of range on a bad mesh.
  ASSERT_EQ(mesh->validate(), "");
  ASSERT_GT(mesh->triangle_count(), 0u);
  ASSERT_EQ(mesh->uvs().size(), mesh->vertex_count());
  const auto& p = mesh->positions();
  const auto& n = mesh->normals();
  const auto& idx = mesh->indices();
  // Comparing with the centre works because these shapes are convex and contain it: every outward
  // face then points away from it. A shape with a hollow would need another test.
  const glm::vec3 centre = GetParam().expected.center();
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
    // A triangle without area has no direction, and normalising its zero cross product below would
    // give NaN.
    ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
    const glm::vec3 mid = (p[idx[t]] + p[idx[t + 1]] + p[idx[t + 2]]) / 3.0f;
    EXPECT_GT(glm::dot(face, mid - centre), 0.0f) << "triangle " << t / 3 << " faces inward";
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(glm::length(n[idx[t + k]]), 1.0f, 1e-4f);
      // 0.2 is the cosine of about 78 degrees. Smooth normals lean away from the flat triangle on
      // coarse shapes, so the check only catches normals that are far off or reversed.
      EXPECT_GT(glm::dot(glm::normalize(face), n[idx[t + k]]), 0.2f)
          << "triangle " << t / 3 << " disagrees with its normals";
    }
  }
  const Bounds b = mesh->bounds();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(b.min[axis], GetParam().expected.min[axis], 1e-5f) << "axis " << axis;
    EXPECT_NEAR(b.max[axis], GetParam().expected.max[axis], 1e-5f) << "axis " << axis;
  }
}

// The bounds are compared to within 1e-5, so the round shapes need vertices right on the axes.
// Twelve steps around are 30 degrees each, which can meet all four axis directions; ten steps
// could not. The capsule's 2.0 is its full height with the caps, hence y from -1 to 1.
INSTANTIATE_TEST_SUITE_P(Shapes, RenderMeshBuilders,
                         ::testing::Values(Builder{"box",
                                                   [] {
                                                     return make_box({2, 1, 3});
                                                   },
                                                   {{-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}}},
                                           Builder{"sphere",
                                                   [] { return make_sphere(0.5f, 12, 8); },
                                                   {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
                                           Builder{"capsule",
                                                   [] { return make_capsule(0.5f, 2.0f, 12, 4); },
                                                   {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}},
                                           Builder{"cone",
                                                   [] { return make_cone(0.5f, 1.0f, 12); },
                                                   {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
                                           Builder{"cylinder",
                                                   [] { return make_cylinder(0.5f, 2.0f, 12); },
                                                   {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}}),
                         [](const ::testing::TestParamInfo<Builder>& info) {
                           // GoogleTest builds the test's name from this, so each name must be
                           // unique and use only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(RenderMesh, QuadFacesACameraLookingAlongPlusZ) {
  const auto quad = make_quad({2, 4});
  for (const glm::vec3& n : quad->normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
  const auto& p = quad->positions();
  const auto& i = quad->indices();
  // The winding is checked apart from the stored normals: a quad could have normals to -z and
  // still be wound to face away.
  EXPECT_LT(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).z, 0.0f);
  EXPECT_EQ(quad->bounds().size(), glm::vec3(2, 4, 0));
}

TEST(RenderMesh, PartsAreMovedTintedBoundToABoneAndStayOutwardWhenMirrored) {
  Mesh assembled;
  append_part(assembled, *make_box());
  PartOptions mirrored;
  // The scale applies first, then the move, so the sphere is mirrored about its own centre and
  // ends up around x = 3. Mirroring one axis reverses the winding, so append_part has to turn the
  // triangles back for them to face outward.
  mirrored.transform = glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
  mirrored.color = {1, 0, 0, 1};
  mirrored.bone = 2;
  append_part(assembled, *make_sphere(0.5f, 8, 4), mirrored);

  ASSERT_EQ(assembled.validate(), "");
  const std::size_t box_vertices = make_box()->vertex_count();
  EXPECT_EQ(assembled.colors().front(), glm::vec4(1.0f)) << "earlier parts default to white";
  EXPECT_EQ(assembled.colors().back(), glm::vec4(1, 0, 0, 1));
  // The count is the highest bone index plus one: the sphere uses bone 2, so 3, even though
  // nothing uses bones 0 and 1.
  EXPECT_EQ(assembled.bone_count(), 3);
  EXPECT_EQ(assembled.bone_weights().front(), glm::vec4(0.0f)) << "the box is unbound";
  EXPECT_EQ(assembled.bone_indices().back(), glm::u8vec4(2, 0, 0, 0));
  EXPECT_EQ(assembled.bounds().max.x, 3.5f);

  const auto& p = assembled.positions();
  const auto& idx = assembled.indices();
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    // Parts are appended in order, so indices below the box's vertex count belong to the box.
    // Testing one corner is enough, because a triangle does not span two parts.
    if (idx[t] < box_vertices) continue;
    const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
    if (glm::length(face) < 1e-7f) continue;
    const glm::vec3 mid = (p[idx[t]] + p[idx[t + 1]] + p[idx[t + 2]]) / 3.0f;
    EXPECT_GT(glm::dot(face, mid - glm::vec3(3, 0, 0)), 0.0f) << "triangle " << t / 3;
    // The winding and the stored normals are mirrored separately, so both need checking: the line
    // above covers the first, this one the second.
    EXPECT_GT(glm::dot(face, assembled.normals()[idx[t]]), 0.0f) << "triangle " << t / 3;
  }
}

TEST(RenderMesh, BakedPoseMovesEachVertexByItsWeightedBones) {
  Mesh mesh;
  mesh.set_positions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  mesh.set_normals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  mesh.set_indices({0, 1, 2});
  // The second vertex weighs bones 0 and 1 as 1:3, so it takes 0.75 of bone 1's lift of 4 and
  // rises by 3. The third names bone 1 but has no weight: it must stay at rest, neither lifted to
  // y = 4 nor divided by a zero sum.
  mesh.set_bones({{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}},
                 {{1, 0, 0, 0}, {1, 3, 0, 0}, {0, 0, 0, 0}});  // last: no weights, unbound
  const glm::mat4 bones[2] = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, 4, 0))};
  const auto baked = bake_pose(mesh, bones);
  EXPECT_EQ(baked->positions()[0], glm::vec3(0, 0, 0));
  EXPECT_EQ(baked->positions()[1], glm::vec3(1, 3, 0)) << "weights 1:3, normalised";
  EXPECT_EQ(baked->positions()[2], glm::vec3(2, 0, 0));
  EXPECT_EQ(baked->indices(), mesh.indices());
}

}  // namespace
}  // namespace salon::engine
