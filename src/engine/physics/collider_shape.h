#pragma once
// Bullet shapes for the platform's colliders, built at the collider's absolute world scale.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/physics.h"

namespace salon::engine {

// A built shape with what it needs to stay alive, plus an exact inside test for solids.
class ColliderShape {
 public:
  // Null when the collider has nothing to collide with (no mesh, no triangles).
  [[nodiscard]] static std::unique_ptr<ColliderShape> build(const Collider& collider,
                                                            glm::vec3 scale);

  [[nodiscard]] btCollisionShape& shape() { return *shape_; }
  [[nodiscard]] bool is_mesh() const { return kind_ == Kind::Mesh; }
  // Whether a point in the shape's own space lies inside it (never for meshes).
  [[nodiscard]] bool contains(glm::vec3 local) const;
  // Where along a segment in the shape's own space it may first meet the shape, as a share of
  // the segment: exact (a little early) for spheres, 0 for other shapes, above 1 for a sure
  // miss. Casts leave out what this rules out before Bullet's own test, which costs far more.
  [[nodiscard]] float earliest_meeting(glm::vec3 from, glm::vec3 to) const;
  // Takes a new scale without rebuilding; false when the shape must be built again. Meshes keep
  // their triangle tree, so a scaled or squashed pet costs no rebuild; spheres of bodies that
  // are not simulated (`simulated` false) just take their new radius.
  bool rescale(glm::vec3 scale, bool simulated);
  // Takes the collider's new mesh in place when it has the same triangles over the same
  // number of vertices (the pet's pose baked again): the tree is refitted, not built anew,
  // which costs a fraction. False when the shape must be built again.
  bool refit(const Collider& collider);

 private:
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind_ = Kind::Box;
  glm::vec3 half_extents_{0.0f};  // box
  float radius_ = 0.0f;           // sphere, capsule
  float unscaled_radius_ = 0.0f;  // sphere: the collider's own radius
  float half_segment_ = 0.0f;     // capsule: half the distance between the cap centres
  int axis_ = 1;                  // capsule
  void copy_positions(const Mesh& mesh);

  // Meshes: the vertices and the valid triangles the tree reads, and the mesh's own index
  // list, which a refit must match.
  std::vector<btScalar> vertices_;
  std::vector<int> triangle_indices_;
  std::vector<std::uint32_t> source_indices_;
  std::unique_ptr<btTriangleIndexVertexArray> triangles_;
  std::unique_ptr<btBvhTriangleMeshShape> tree_;  // meshes: unscaled; shape_ scales it
  std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace salon::engine
