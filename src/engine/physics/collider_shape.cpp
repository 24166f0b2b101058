/*
 * Turns colliders into Bullet shapes at a given scale and keeps them in step with later changes.
 * Building picks the shape by collider type, and meshes take their triangle tree from a small
 * cache when it holds the same triangles. Refitting and rescaling alter a built shape in place and
 * return false when the caller must build again. The inside test and the segment estimate work
 * from the stored dimensions, so a cast can drop a shape before Bullet tests it. Bullet reads the
 * vertex and index arrays through raw pointers, so their storage must not move while the shape
 * lives.
 */
#include "engine/physics/collider_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/rendering.h"

namespace salon::engine {

// Coordinates must match exactly, so a mesh in another pose misses. The result points into the
// cache and lasts only until keep drops that entry.
const MeshTrees::Entry* MeshTrees::find(const std::vector<btScalar>& vertices,
                                        const std::vector<int>& indices) const {
  for (const auto& e : entries_)
    if (e->indices == indices && e->vertices == vertices) return e.get();
  return nullptr;
}

void MeshTrees::keep(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                     btBvhTriangleMeshShape& built) {
  // Counted before the early return, so a build whose triangles are already held still counts.
  ++builds_;
  if (find(vertices, indices) || !built.getOptimizedBvh()) return;
  auto entry = std::make_unique<Entry>(Entry{vertices, indices, *built.getOptimizedBvh(),
                                             built.getLocalAabbMin(), built.getLocalAabbMax()});
  entries_.push_back(std::move(entry));
  // The fifth entry pushes out the first. A find does not renew an entry, so age alone decides
  // which one goes.
  if (entries_.size() > kKept) entries_.erase(entries_.begin());
}

std::unique_ptr<ColliderShape> ColliderShape::build_mesh(const Mesh& mesh, glm::vec3 scale,
                                                         MeshTrees* trees) {
  auto built = std::make_unique<ColliderShape>();
  built->kind_ = Kind::Mesh;
  const auto& positions = mesh.positions();
  // Indices left over after the last full triple are ignored: seven give two triangles. A triangle
  // naming a vertex that does not exist is skipped, as Bullet would read past the array.
  for (std::size_t t = 0; t + 2 < mesh.indices().size(); t += 3) {
    const std::uint32_t* corner = &mesh.indices()[t];
    if (std::any_of(corner, corner + 3, [&](std::uint32_t i) { return i >= positions.size(); }))
      continue;
    built->triangle_indices_.insert(built->triangle_indices_.end(), corner, corner + 3);
  }
  if (built->triangle_indices_.empty()) return nullptr;
  // The mesh's full list, skipped triangles included, because refit compares it with the mesh's
  // own indices.
  built->source_indices_ = mesh.indices();
  // Must come before the vertex pointer is taken below, since filling the array allocates its
  // storage.
  built->copy_positions(mesh);
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(built->triangle_indices_.size() / 3);
  part.m_triangleIndexBase =
      reinterpret_cast<const unsigned char*>(built->triangle_indices_.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(built->vertices_.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  built->triangles_ = std::make_unique<btTriangleIndexVertexArray>();
  built->triangles_->addIndexedMesh(part, PHY_INTEGER);
  const MeshTrees::Entry* known =
      trees ? trees->find(built->vertices_, built->triangle_indices_) : nullptr;
  if (known) {
    // The bounds the tree was made over, given ahead, spare the shape its own pass over every
    // triangle; the tree is a copy, the very one a build would make.
    built->triangles_->setPremadeAabb(known->aabb_min, known->aabb_max);
    built->copied_tree_ = std::make_unique<btOptimizedBvh>(known->tree);
    // The false keeps Bullet from building a tree of its own. The shape does not own the one it is
    // then given, so copied_tree_ must outlive it; members are destroyed in reverse order, which
    // the declaration order relies on.
    built->tree_ = std::make_unique<btBvhTriangleMeshShape>(built->triangles_.get(), true, false);
    built->tree_->setOptimizedBvh(built->copied_tree_.get());
  } else {
    built->tree_ = std::make_unique<btBvhTriangleMeshShape>(built->triangles_.get(), true);
    if (trees) trees->keep(built->vertices_, built->triangle_indices_, *built->tree_);
  }
  built->shape_ = std::make_unique<btScaledBvhTriangleMeshShape>(
      built->tree_.get(), btVector3(scale.x, scale.y, scale.z));
  return built;
}

std::unique_ptr<ColliderShape> ColliderShape::build(const Collider& collider, glm::vec3 scale,
                                                    MeshTrees* trees) {
  auto built = std::make_unique<ColliderShape>();
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    built->kind_ = Kind::Box;
    built->half_extents_ = glm::abs(box->size) * scale * 0.5f;
    // The margin below is half the thinnest half extent, at most 0.04: a half extent of 0.01 gives
    // 0.005, and from 0.08 up the cap applies.
    const glm::vec3 h = built->half_extents_;
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    // Thin boxes (the table's mat) would otherwise be rounded away by the default margin.
    shape->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
    built->shape_ = std::move(shape);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    built->kind_ = Kind::Sphere;
    built->unscaled_radius_ = std::abs(sphere->radius);
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 1) becomes
    // 1. The rescale method must keep to the same rule.
    built->radius_ = built->unscaled_radius_ * std::max({scale.x, scale.y, scale.z});
    built->shape_ = std::make_unique<btSphereShape>(built->radius_);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    built->kind_ = Kind::Capsule;
    const int axis = std::clamp(capsule->direction, 0, 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    built->axis_ = axis;
    built->radius_ = std::abs(capsule->radius) * across;
    const float height = std::abs(capsule->height) * scale[axis];
    // The collider's height includes both caps, while Bullet wants the distance between their
    // centres: height 2 with radius 0.5 leaves a half segment of 0.5. A height below the diameter
    // gives zero, which is a sphere.
    built->half_segment_ = std::max(0.0f, height * 0.5f - built->radius_);
    const float r = built->radius_;
    const float segment = 2.0f * built->half_segment_;
    if (axis == 0) {
      built->shape_ = std::make_unique<btCapsuleShapeX>(r, segment);
    } else if (axis == 2) {
      built->shape_ = std::make_unique<btCapsuleShapeZ>(r, segment);
    } else {
      built->shape_ = std::make_unique<btCapsuleShape>(r, segment);
    }
  } else if (const auto* mesh_collider = dynamic_cast<const MeshCollider*>(&collider)) {
    const Mesh* mesh = mesh_collider->shared_mesh().get();
    if (!mesh || mesh->triangle_count() == 0) return nullptr;
    built = build_mesh(*mesh, scale, trees);
    if (!built) {
      log::error("MeshCollider on \"" + collider.game_object().name() +
                 "\": its mesh's indices name no vertices; the collider stays out of physics");
    }
  } else {
    log::error("a collider of an unknown kind on \"" + collider.game_object().name() +
               "\" stays out of physics");
    return nullptr;
  }
  return built;
}

void ColliderShape::copy_positions(const Mesh& mesh) {
  vertices_.resize(mesh.positions().size() * 3);
  for (std::size_t i = 0; i < mesh.positions().size(); ++i) {
    const glm::vec3 p = mesh.positions()[i];
    vertices_[i * 3 + 0] = p.x;
    vertices_[i * 3 + 1] = p.y;
    vertices_[i * 3 + 2] = p.z;
  }
}

bool ColliderShape::refit(const Collider& collider) {
  const auto* mesh_collider = dynamic_cast<const MeshCollider*>(&collider);
  const Mesh* mesh = mesh_collider ? mesh_collider->shared_mesh().get() : nullptr;
  if (kind_ != Kind::Mesh || !mesh || mesh->positions().size() * 3 != vertices_.size() ||
      mesh->indices() != source_indices_)
    return false;
  // Only reached with an equal vertex count, so the resize inside leaves the storage where
  // Bullet's pointer expects it.
  copy_positions(*mesh);
  const Bounds bounds = mesh->bounds();
  // Bullet quantizes the tree's nodes over these bounds, so they must enclose the new positions.
  // They are in mesh units, as the scale sits in the outer shape.
  tree_->refitTree(btVector3(bounds.min.x, bounds.min.y, bounds.min.z),
                   btVector3(bounds.max.x, bounds.max.y, bounds.max.z));
  return true;
}

bool ColliderShape::rescale(glm::vec3 scale, bool simulated) {
  if (kind_ == Kind::Mesh) {
    shape_->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
    return true;
  }
  // A growing or popping bubble takes its new radius in place instead of a new shape and
  // body each frame; a simulated sphere is rebuilt, since its inertia follows its size.
  if (kind_ != Kind::Sphere || simulated) return false;
  radius_ = unscaled_radius_ * std::max({scale.x, scale.y, scale.z});
  static_cast<btSphereShape&>(*shape_).setUnscaledRadius(radius_);
  return true;
}

bool ColliderShape::contains(glm::vec3 local) const {
  switch (kind_) {
    case Kind::Box:
      // Strictly less, here and for the round shapes: a point exactly on the surface is outside,
      // so a cast starting there can still meet the shape.
      return glm::all(glm::lessThan(glm::abs(local), half_extents_));
    case Kind::Sphere:
      return glm::dot(local, local) < radius_ * radius_;
    case Kind::Capsule: {
      glm::vec3 nearest(0.0f);
      // Finds the closest point on the line between the cap centres. With half segment and radius
      // both 0.5, a point 0.8 up the axis is 0.3 from it, hence inside.
      nearest[axis_] = std::clamp(local[axis_], -half_segment_, half_segment_);
      const glm::vec3 d = local - nearest;
      return glm::dot(d, d) < radius_ * radius_;
    }
    case Kind::Mesh:
      return false;
  }
  return false;
}

float ColliderShape::earliest_meeting(glm::vec3 from, glm::vec3 to) const {
  // Zero means the shape cannot be ruled out, so Bullet tests it.
  if (kind_ != Kind::Sphere) return 0.0f;
  // Larger than the sphere by more than Bullet's cast tolerance (a millimetre), which counts a
  // segment passing or ending that close as meeting it: a graze is left to Bullet to judge.
  const float r = radius_ + 2e-3f;
  // Solves for the share t at which from + t * d reaches radius r, with b as half the usual linear
  // term. For r = 1 and a segment from z = -5 to 5 through the centre, a is 100, b is -50 and c is
  // 24, so t is (50 - 10) / 100 = 0.4, at z = -1.
  const glm::vec3 d = to - from;
  const float a = glm::dot(d, d);
  const float b = glm::dot(from, d);
  const float c = glm::dot(from, from) - r * r;
  if (c <= 0.0f) return 0.0f;  // starts inside
  // A point outside the sphere that goes nowhere cannot meet it; 2 stands for a miss, as callers
  // drop shares above 1.
  if (a <= 0.0f) return 2.0f;
  const float disc = b * b - a * c;
  if (b >= 0.0f || disc < 0.0f) return 2.0f;  // heading away, or passing by
  return std::max(0.0f, (-b - std::sqrt(disc)) / a);
}

}  // namespace salon::engine
