#pragma once
// The level's dog: a round, friendly low-poly dog from spheres, capsules and cones, skinned to
// a few bones (root, spine, head, tail, four legs, two eyelids) so it can hop, wag, shake and
// blink. The shorn dog is `DogRig`; a fluffier fur shell over it is `DogWithFur`; the coat's
// markings are the rigid `DogBody` riding the spine, a paintable skin over the torso.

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
};

// The shorn coat's texture reads a shade darker than the fur over it, so trimmed patches show.
inline constexpr glm::u8vec4 kShornTint{222, 212, 206, 255};

// Builds `Dog` standing at `feet` (world), facing +z.
DogParts build_dog(const MeshKit& kit, const DogLook& look, glm::vec3 feet);

}  // namespace salon::content
