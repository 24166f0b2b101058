#pragma once
// Dents its object's mesh: vertices near a point move along a direction by an amount that
// steps from ring to ring outward from the point. It edits a copy of the mesh taken at start,
// so other objects drawn with that mesh keep their shape. Nothing in the game calls it yet;
// the shaver holds the numbers a designer would start from when dents are wanted.

#include <memory>
#include <vector>

#include "platform/physics.h"
#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class MeshDeformer : public ComponentOf<MeshDeformer> {
 public:
  bool recalculateNormals = false;
  bool collisionDetection = false;  // kept for the scene; nothing reads it
  std::shared_ptr<Mesh> mesh;       // the object's own copy, taken at start
  Ref<MeshCollider> meshCollider;   // looked up at start; its shape is never refreshed
  std::vector<glm::vec3> vertices;  // local positions, in the mesh's order

  void Start() override;

  // `point` and `direction` are world-space, and `direction` keeps its length: that length
  // sets how far vertices go. Rings stepRadius wide count outward from `point`; a vertex in
  // ring k (the innermost is 1) is pushed by direction·(strength − k·stepStrength). Only rings
  // whose outer edge lies below `radius` count; vertices further out stay put.
  void Deform(glm::vec3 point, float radius, float stepRadius, float strength, float stepStrength,
              glm::vec3 direction);
};

}  // namespace salon
