// Mesh renderers: their own-material copies, and the skinned renderer's pose.

#include "platform/renderers.h"

namespace salon {
namespace {

// A private copy of `shared` on first use; it then stands in as the shared asset, so a later
// "set material" (a new shared asset) is noticed and copied on the next call.
Material& own_material(std::shared_ptr<Material>& shared, std::shared_ptr<Material>& own) {
  if (!own || shared != own) {
    own = shared ? shared->copy() : std::make_shared<Material>();
    shared = own;
  }
  return *own;
}

}  // namespace

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentOf<MeshRenderer>(other), mesh(other.mesh), shared_material(other.shared_material) {}

Material& MeshRenderer::material() { return own_material(shared_material, own_material_); }

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : ComponentOf<SkinnedMeshRenderer>(other),
      mesh(other.mesh),
      shared_material(other.shared_material),
      bones(other.bones),
      bind_poses(other.bind_poses) {}

Material& SkinnedMeshRenderer::material() { return own_material(shared_material, own_material_); }

std::vector<glm::mat4> SkinnedMeshRenderer::pose_matrices() const {
  const glm::mat4 to_local = transform().world_to_local();
  std::vector<glm::mat4> pose(bones.size(), glm::mat4(1.0f));
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const GameObject* bone = bones[i].get();
    if (!bone) continue;  // a lost bone holds its vertices in the bind pose
    const glm::mat4 bind = i < bind_poses.size() ? bind_poses[i] : glm::mat4(1.0f);
    pose[i] = to_local * bone->transform().local_to_world() * bind;
  }
  return pose;
}

void SkinnedMeshRenderer::bake_mesh(Mesh& into) const {
  into.clear();
  if (!mesh) return;
  const std::vector<glm::mat4> pose = pose_matrices();
  std::shared_ptr<Mesh> baked = bake_pose(*mesh, pose);
  // Through the setters, so the target's version moves on and its GL copy is refreshed.
  into.set_positions(baked->positions());
  into.set_normals(baked->normals());
  into.set_uvs(baked->uvs());
  into.set_colors(baked->colors());
  into.set_indices(baked->indices());
}

void SkinnedMeshRenderer::remap_references(const ReferenceMap& map) {
  for (auto& bone : bones) bone = map.remap(bone);
}

}  // namespace salon
