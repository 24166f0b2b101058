#pragma once
// Bullet shapes for the platform's colliders, built at the collider's absolute world scale.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/physics.h"

namespace salon::engine {

// The triangle trees of meshes built lately, by their exact triangles. A mesh collider of the
// same triangles (the level's pet built again, or a tree made ahead) copies its tree from here
// instead of building it, which costs a small share of the build; the copy is its own, so a
// refit changes only that collider's.
class MeshTrees {
 public:
  static constexpr std::size_t kKept = 4;

  struct Entry {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btOptimizedBvh tree;
    btVector3 aabb_min, aabb_max;  // the mesh's bounds the tree is quantized over
  };
  [[nodiscard]] const Entry* find(const std::vector<btScalar>& vertices,
                                  const std::vector<int>& indices) const;
  // Kept from a shape just built; the oldest goes beyond kKept.
  void keep(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
            btBvhTriangleMeshShape& built);
  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  // How many trees were built (not copied) with this cache.
  [[nodiscard]] std::size_t builds() const { return builds_; }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;  // oldest first
  std::size_t builds_ = 0;
};

// A built shape with what it needs to stay alive, plus an exact inside test for solids.
class ColliderShape {
 public:
  // Null when the collider has nothing to collide with (no mesh, no triangles). A mesh's tree
  // is copied from `trees` when they hold one of its triangles, else built and kept there.
  [[nodiscard]] static std::unique_ptr<ColliderShape> build(const Collider& collider,
                                                            glm::vec3 scale,
                                                            MeshTrees* trees = nullptr);
  // A mesh's shape on its own (null when it has no valid triangle), with its tree from or into
  // `trees` as above.
  [[nodiscard]] static std::unique_ptr<ColliderShape> build_mesh(const Mesh& mesh, glm::vec3 scale,
                                                                 MeshTrees* trees);
  // Whether the tree was copied rather than built.
  [[nodiscard]] bool tree_copied() const { return copied_tree_ != nullptr; }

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
  std::unique_ptr<btOptimizedBvh> copied_tree_;   // the tree the shape reads, when copied
  std::unique_ptr<btBvhTriangleMeshShape> tree_;  // meshes: unscaled; shape_ scales it
  std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace salon::engine
