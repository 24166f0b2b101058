/*
 * Matrices from place() and primitives from the kit meet in add(), which merges each part into one
 * mesh.
 */
#include "content/mesh_kit.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/mesh_builders.h"

namespace salon::content {

glm::mat4 place(glm::vec3 position, glm::vec3 euler_degrees, glm::vec3 scale) {
  const glm::vec3 r = glm::radians(euler_degrees);
  // The engine's Euler order: about z, then x, then y (fixed axes): q = qy · qx · qz.
  const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                      glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Scale applies first, then rotation, then translation: point (0.5, 0, 0) with scale 2, yaw 90
  // and position (3, 0, 0) lands at (3, 0, -1).
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q) *
         glm::scale(glm::mat4(1.0f), scale);
}

// Diameters are 1, so scale reads as width; the capsule is 2 tall, so its y scale is half the
// height.
MeshKit::MeshKit()
    : box_(meshes::make_box()),
      sphere_(meshes::make_sphere(0.5f, 14, 9)),
      low_sphere_(meshes::make_sphere(0.5f, 8, 6)),
      smooth_sphere_(meshes::make_sphere(0.5f, 24, 16)),
      cylinder_(meshes::make_cylinder(0.5f, 1.0f, kCylinderSegments)),
      cone_(meshes::make_cone(0.5f, 1.0f, 12)),
      capsule_(meshes::make_capsule(0.5f, 2.0f, 12, 4)) {}

// Call before finish(), which moves the mesh out; returns itself for chaining.
MeshAssembly& MeshAssembly::add(const Mesh& part, const glm::mat4& transform, glm::vec4 colour,
                                int bone) {
  meshes::append_part(*mesh_, part, {.transform = transform, .color = colour, .bone = bone});
  return *this;
}

}  // namespace salon::content
