// The mesh deformer's bands: with the shaver's settings a vertex at distance d from the point
// moves by the push of its band, accumulated the way the summed float rings fall.

#include "game/trimming/mesh_deformer.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace salon {
namespace {

constexpr glm::vec3 kUp{0, 1, 0};

struct Band {
  float distance;
  float push;  // along the direction; 0 for none
};

std::ostream& operator<<(std::ostream& os, const Band& b) {
  return os << "d=" << b.distance << " push=" << b.push;
}

class MeshDeformerTest : public test::EngineTest {
 protected:
  MeshDeformer* deformer = nullptr;
  MeshRenderer* other = nullptr;
  std::shared_ptr<Mesh> shared;

  // Vertices on the x axis of an object scaled by 2, so local and world differ (a power of
  // two keeps the distances exact).
  void build(std::vector<float> xs, bool normals = false) {
    shared = std::make_shared<Mesh>();
    std::vector<glm::vec3> positions;
    for (float x : xs) positions.push_back({x, 0, 0});
    while (positions.size() % 3) positions.push_back({0, 0, 50});
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < positions.size(); ++i) indices.push_back(i);
    shared->set_positions(positions);
    shared->set_indices(indices);
    start_scene([this, normals] {
      GameObject& o = create_object("Deformed");
      o.transform().set_local_scale({2, 2, 2});
      o.add_component<MeshRenderer>().mesh = shared;
      deformer = &o.add_component<MeshDeformer>();
      deformer->recalculateNormals = normals;
      other = &create_object("Other").add_component<MeshRenderer>();
      other->mesh = shared;
    });
    run_frames(1);
  }
  glm::vec3 world(std::size_t i) const {
    return deformer->transform().transform_point(deformer->mesh->positions()[i]);
  }
};

class DeformerBandTest : public MeshDeformerTest, public ::testing::WithParamInterface<Band> {};

TEST_P(DeformerBandTest, AVertexMovesByItsBandsPush) {
  const Band band = GetParam();
  // World distance = local x × 2 (the object's scale).
  build({band.distance / 2.0f});
  const glm::vec3 before = world(0);
  deformer->Deform({0, 0, 0}, 1.0f, 0.1f, -1.0f, -0.1f, kUp);
  const glm::vec3 after = world(0);
  EXPECT_NEAR(after.y - before.y, band.push, 1e-5f);
  EXPECT_NEAR(after.x, before.x, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    ShaverSettings, DeformerBandTest,
    ::testing::Values(Band{0.0f, -0.9f},  // at the point: strength − stepStrength, not strength
                      Band{0.05f, -0.9f}, Band{0.1f, -0.8f}, Band{0.15f, -0.8f}, Band{0.45f, -0.5f},
                      Band{0.85f, -0.1f}, Band{0.92f, 0.0f},
                      Band{0.95f, 0.0f},  // inside radius, but past the last band
                      Band{1.5f, 0.0f}));

TEST_F(MeshDeformerTest, WorksOnItsOwnCopyAndAccumulatesCalls) {
  build({0.0f, 0.1f});
  EXPECT_NE(deformer->mesh, shared) << "a private copy";
  // A short direction keeps the moved vertex in the innermost band for the second call.
  const glm::vec3 nudge{0.0f, 0.05f, 0.0f};
  deformer->Deform({0, 0, 0}, 1.0f, 0.1f, -1.0f, -0.1f, nudge);
  deformer->Deform({0, 0, 0}, 1.0f, 0.1f, -1.0f, -0.1f, nudge);
  EXPECT_NEAR(world(0).y, -0.09f, 1e-5f) << "two calls move a vertex twice";
  EXPECT_EQ(shared->positions()[0], glm::vec3(0, 0, 0)) << "the shared mesh is untouched";
  EXPECT_EQ(deformer->mesh->positions(), deformer->vertices);
}

TEST_F(MeshDeformerTest, DirectionLengthScalesThePushAndRadiusZeroMovesNothing) {
  build({0.0f});
  deformer->Deform({0, 0, 0}, 1.0f, 0.1f, -1.0f, -0.1f, {0, 0, 2});
  EXPECT_NEAR(world(0).z, -1.8f, 1e-5f);
  const auto version = deformer->mesh->version();
  const auto kept = deformer->vertices;
  deformer->Deform({0, 0, 0}, 0.0f, 0.0f, -1.0f, -0.1f, kUp);
  EXPECT_EQ(deformer->vertices, kept);
  EXPECT_GT(deformer->mesh->version(), version) << "the positions are still written back";
}

TEST_F(MeshDeformerTest, NormalsAreComputedFromThePositionsBeforeTheCall) {
  // One triangle in the z = 0 plane; pushing one corner along z tilts it, but the normals
  // recomputed during that call still see the flat triangle.
  shared = std::make_shared<Mesh>();
  shared->set_positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  shared->set_indices({0, 1, 2});
  start_scene([this] {
    GameObject& o = create_object("Deformed");
    o.add_component<MeshRenderer>().mesh = shared;
    deformer = &o.add_component<MeshDeformer>();
    deformer->recalculateNormals = true;
  });
  run_frames(1);
  const glm::vec3 flat = deformer->mesh->normals()[0];
  EXPECT_NEAR(std::abs(flat.z), 1.0f, 1e-5f);
  deformer->Deform({0, 0, 0}, 0.5f, 0.1f, -1.0f, -0.1f, {0, 0, 1});
  EXPECT_EQ(deformer->mesh->normals()[0], flat) << "normals lag one call";
  deformer->Deform({5, 5, 5}, 0.5f, 0.1f, -1.0f, -0.1f, {0, 0, 1});
  EXPECT_NE(deformer->mesh->normals()[0], flat) << "and catch up on the next";
}

}  // namespace
}  // namespace salon
