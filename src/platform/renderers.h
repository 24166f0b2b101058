#pragma once
// Components that put meshes on screen, and the captures the game takes. A renderer's
// material() is its own copy, made on first access and reused; shared_material is the asset
// it was given ("set material").

#include <memory>
#include <span>
#include <vector>

#include "platform/camera.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> shared_material;

  MeshRenderer() = default;
  // A copy draws with the same material but makes its own copy on its first material() call.
  MeshRenderer(const MeshRenderer& other);

  // The renderer's own material: a private copy of shared_material on first access, which
  // then becomes shared_material. Setting shared_material afterwards hands it a new asset,
  // and the next call copies that one.
  [[nodiscard]] Material& material();

 private:
  std::shared_ptr<Material> own_material_;
};

// A mesh deformed by bones. Bone i moves with bones[i]; bind_poses[i] is the inverse of that
// bone's world placement relative to the renderer's object at bind time.
class SkinnedMeshRenderer : public ComponentOf<SkinnedMeshRenderer> {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> shared_material;
  std::vector<Ref<GameObject>> bones;
  std::vector<glm::mat4> bind_poses;

  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

  [[nodiscard]] Material& material();
  // Bone matrices of the current pose, in the renderer object's local space.
  [[nodiscard]] std::vector<glm::mat4> pose_matrices() const;
  // Positions and normals of the current pose, in the renderer object's local space, into
  // `into` (same triangles).
  void bake_mesh(Mesh& into) const;
  void remap_references(const ReferenceMap& map) override;

 private:
  std::shared_ptr<Material> own_material_;
};

// The scene's directional light: the first enabled Light on an active object, in scene order,
// lights every camera's view. Its light travels along the object's forward axis (+z). Without
// one, a soft light from above is used.
class Light : public ComponentOf<Light> {
 public:
  glm::vec3 color{1.0f};                   // the lit side: surface colour × this
  glm::vec3 ambient{0.74f, 0.72f, 0.84f};  // the shaded side: surface colour × this
};

namespace rendering {

// Renders the camera once into an off-screen RGBA8 target of width × height with a 24-bit
// depth buffer, whether or not the camera draws to the screen, and reads it back into a new
// texture (row 0 at the bottom). Synchronous; headless runs too. The image is opaque (alpha 1
// wherever nothing blended over the clear colour). Null when no renderer runs.
[[nodiscard]] std::shared_ptr<Texture> render_camera(const Camera& camera, int width, int height);
// The current screen image (the main camera's view and the UI) at the game's screen size,
// row 0 at the bottom, rendered now if needed. Right after a frame that built a scene it is
// the previous image, as on screen. Null when no renderer runs.
[[nodiscard]] std::shared_ptr<Texture> capture_screen();

// 8-bit RGBA PNG, top row first.
[[nodiscard]] std::vector<std::uint8_t> encode_png(const Texture& texture);
// Any PNG into RGBA8 (texture resized, rows bottom-up); false leaves the texture untouched.
[[nodiscard]] bool decode_png(std::span<const std::uint8_t> bytes, Texture& texture);

}  // namespace rendering

}  // namespace salon
