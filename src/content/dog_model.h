#pragma once
// The level's dog: a round, friendly low-poly dog from spheres, capsules and cones, skinned to
// a few bones (root, spine, head, tail, four legs, two eyelids) so it can hop, wag, shake and
// blink. The shorn dog is `DogRig`; a fluffier fur shell over it is `DogWithFur`; the coat's
// markings are the rigid `DogBody` riding the spine, a paintable skin over the torso.

#include <memory>
#include <vector>

#include "content/level_data.h"
#include "content/mesh_kit.h"
#include "platform/animation.h"
#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {
class AudioManager;
}

namespace salon::content {

struct DogParts {
  GameObject* dog = nullptr;  // root: sound player and animator
  SkinnedMeshRenderer* rig = nullptr;
  GameObject* body = nullptr;
  GameObject* with_fur = nullptr;
  GameObject* without_fur = nullptr;
  std::vector<GameObject*> tufts;  // the fur pieces the colouring station clears
  AudioManager* audio = nullptr;
  Animator* animator = nullptr;
  // The shorn mesh and the fur shell with UVs laid out for their paint and cut textures, for
  // the tools that make them paintable to take copies of.
  std::shared_ptr<const Mesh> skin_layout;
  std::shared_ptr<const Mesh> coat_layout;
};

// The sides of the shorn dog's paint texture, of the fur's cut texture and of the markings'.
inline constexpr int kSkinTextureSize = 512;
inline constexpr int kFurTextureSize = 512;
inline constexpr int kMarkingTextureSize = 512;

// The shorn coat's texture reads a shade darker than the fur over it, so trimmed patches show.
inline constexpr glm::u8vec4 kShornTint{222, 212, 206, 255};

// Builds `Dog` standing at `feet` (world), facing +z.
DogParts build_dog(const MeshKit& kit, const DogLook& look, glm::vec3 feet);

// The dog's meshes and the markings' texture for a look depend on nothing else, and making
// them is the costliest part of a level's build: they are made once per look and kept for the
// run; every build takes copies of the meshes. Each step makes one piece (a few ms) and says
// whether all are made, so a loading screen can make them ahead; build_dog makes what is left.
bool prepare_dog_step(const DogLook& look);
// The meshes a level's PaintableMesh components paint, with their texture sides, once made.
struct PaintedMesh {
  std::shared_ptr<const Mesh> mesh;
  int texture_size = 0;
};
[[nodiscard]] std::vector<PaintedMesh> painted_dog_meshes(const DogLook& look);
// The mesh the shorn dog's collider is made of, once made for the look (null before).
[[nodiscard]] std::shared_ptr<const Mesh> dog_collider_mesh(const DogLook& look);
// Drops what was made for every look, so the next build or step makes it anew: for tests
// that compare the pieces made in steps with those made at once.
void forget_dog_meshes();

}  // namespace salon::content
