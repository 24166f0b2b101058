#pragma once
// Pushes the vertices of its object's mesh along a direction around a point, in concentric
// bands whose push changes band by band. Works on a private copy of the mesh, so objects
// sharing the mesh stay as they are. Nothing in the game drives it yet; the shaver carries
// matching settings for when a designer wants dents.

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

  // `point` and `direction` in world space; `direction` is used at its full length. A vertex
  // in band k ((k − 1)·stepRadius ≤ d < k·stepRadius) moves by
  // (strength − k·stepStrength)·direction; bands end below `radius`.
  void Deform(glm::vec3 point, float radius, float stepRadius, float strength, float stepStrength,
              glm::vec3 direction);
};

}  // namespace salon
