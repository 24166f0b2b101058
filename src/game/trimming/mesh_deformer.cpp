#include "game/trimming/mesh_deformer.h"

#include <cmath>

namespace salon {

void MeshDeformer::Start() {
  auto* renderer = game_object().get_component<MeshRenderer>();
  SALON_ASSERT(renderer && renderer->mesh,
               "MeshDeformer needs a MeshRenderer with a mesh on its object");
  mesh = renderer->mesh->copy();
  renderer->mesh = mesh;
  meshCollider = game_object().get_component<MeshCollider>();
  vertices = mesh->positions();
  if (recalculateNormals) mesh->recalculate_normals();
  mesh->set_positions(vertices);
}

void MeshDeformer::Deform(glm::vec3 point, float radius, float stepRadius, float strength,
                          float stepStrength, glm::vec3 direction) {
  SALON_ASSERT(radius <= 0.0f || stepRadius > 0.0f,
               "MeshDeformer::Deform needs a positive stepRadius when radius is positive");
  const Transform& t = transform();
  const glm::mat4 to_world = t.local_to_world();
  const glm::mat4 to_local = t.world_to_local();
  for (glm::vec3& v : vertices) {
    if (radius <= 0.0f) continue;
    const glm::vec3 w = glm::vec3(to_world * glm::vec4(v, 1.0f));
    const float d = glm::distance(point, w);
    // Ring and amount accumulate by repeated single-precision steps, so band edges land where
    // the summed floats say (the tenth ring of 0.1 is just above 1).
    float ring = 0.0f;
    float amount = strength;
    while (true) {
      if (d < ring) {
        v = glm::vec3(to_local * glm::vec4(w + amount * direction, 1.0f));
        break;
      }
      ring += stepRadius;
      amount -= stepStrength;
      if (!(ring < radius)) break;
    }
  }
  // Normals first, from the positions the mesh still holds: designers tuned the look so.
  if (recalculateNormals) mesh->recalculate_normals();
  mesh->set_positions(vertices);
}

}  // namespace salon
