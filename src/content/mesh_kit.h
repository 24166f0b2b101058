#pragma once
// Helpers for assembling the level's low-poly models: a shared set of unit primitives,
// placements from position / Euler angles / scale, and parts merged into one mesh with
// vertex colours (and optionally a bone) so that a whole piece of furniture is one draw.

#include <glm/glm.hpp>
#include <memory>

#include "platform/rendering.h"

namespace salon::content {

// Position, then rotation from Euler degrees (z, then x, then y), then scale.
[[nodiscard]] glm::mat4 place(glm::vec3 position, glm::vec3 euler_degrees = glm::vec3(0.0f),
                              glm::vec3 scale = glm::vec3(1.0f));

// Unit primitives, built once per kit: box 1³, sphere of radius 0.5, cylinder and cone of
// radius 0.5 and height 1, capsule of radius 0.5 and height 2.
class MeshKit {
 public:
  static constexpr int kCylinderSegments = 14;

  MeshKit();

  [[nodiscard]] const Mesh& box() const { return *box_; }
  [[nodiscard]] const Mesh& sphere() const { return *sphere_; }
  // Fewer faces, for tufts and leaves.
  [[nodiscard]] const Mesh& low_sphere() const { return *low_sphere_; }
  // More faces, for the dog's big rounds.
  [[nodiscard]] const Mesh& smooth_sphere() const { return *smooth_sphere_; }
  [[nodiscard]] const Mesh& cylinder() const { return *cylinder_; }
  [[nodiscard]] const Mesh& cone() const { return *cone_; }
  [[nodiscard]] const Mesh& capsule() const { return *capsule_; }

 private:
  std::shared_ptr<Mesh> box_, sphere_, low_sphere_, smooth_sphere_, cylinder_, cone_, capsule_;
};

// Collects parts into one mesh.
class MeshAssembly {
 public:
  MeshAssembly() : mesh_(std::make_shared<Mesh>()) {}

  MeshAssembly& add(const Mesh& part, const glm::mat4& transform, glm::vec4 colour, int bone = -1);
  [[nodiscard]] std::shared_ptr<Mesh> finish() { return std::move(mesh_); }
  [[nodiscard]] const Mesh& mesh() const { return *mesh_; }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace salon::content
