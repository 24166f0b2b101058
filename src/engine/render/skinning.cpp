// Linear blend skinning on the CPU: the same blend the vertex shader does.

#include "engine/render/skinning.h"

namespace salon {
namespace engine {

glm::mat4 blend_bones(glm::u8vec4 indices, glm::vec4 weights, std::span<const glm::mat4> bones) {
  glm::mat4 blend(0.0f);
  float total = 0.0f;
  for (int k = 0; k < Mesh::kMaxBoneInfluences; ++k) {
    if (weights[k] == 0.0f || indices[k] >= bones.size()) continue;
    blend += bones[indices[k]] * weights[k];
    total += weights[k];
  }
  // All-zero weights leave the vertex where it was bound.
  return total > 1e-6f ? blend * (1.0f / total) : glm::mat4(1.0f);
}

}  // namespace engine

std::shared_ptr<Mesh> bake_pose(const Mesh& mesh, std::span<const glm::mat4> bones) {
  auto baked = std::make_shared<Mesh>();
  std::vector<glm::vec3> positions = mesh.positions();
  std::vector<glm::vec3> normals = mesh.normals();
  if (mesh.skinned() && mesh.bone_indices().size() == positions.size()) {
    for (std::size_t v = 0; v < positions.size(); ++v) {
      const glm::mat4 m =
          engine::blend_bones(mesh.bone_indices()[v], mesh.bone_weights()[v], bones);
      positions[v] = glm::vec3(m * glm::vec4(positions[v], 1.0f));
      if (v < normals.size()) {
        // Bones are rigid or uniformly scaled, so their rotation part turns normals too.
        const glm::vec3 n = glm::mat3(m) * normals[v];
        const float len = glm::length(n);
        normals[v] = len > 1e-12f ? n / len : normals[v];
      }
    }
  }
  baked->set_positions(std::move(positions));
  baked->set_normals(std::move(normals));
  baked->set_uvs(mesh.uvs());
  baked->set_colors(mesh.colors());
  baked->set_indices(mesh.indices());
  return baked;
}

}  // namespace salon
