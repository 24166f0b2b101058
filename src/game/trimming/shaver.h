#pragma once
// The clippers. With the finger held, the tool slides to wherever the raised pointer ray
// (150 pixels above the finger) meets the pet, leaning its up axis toward the surface normal;
// when the ray misses the pet it slides along the table instead, and on release it returns
// home. Its buzz plays while it is on the pet, and its guide's colour pulses. It cuts nothing
// itself: the scene gives it a "Shaver" collider that hides fur pieces and a brush that cuts
// the fur texture the cut checker counts.

#include <cstdint>
#include <glm/glm.hpp>

#include "game/services/audio_manager.h"
#include "game/trimming/mesh_deformer.h"
#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class Shaver : public ComponentOf<Shaver> {
 public:
  static inline Ref<Shaver> instance;

  Ref<AudioManager> audio;  // clip 0: the running sound
  Ref<MeshRenderer> guide;
  Ref<Material> alpha;  // the guide's own material, taken at start
  bool isColoring = false;
  std::uint32_t modelLayer = 0;  // the pet's layers
  std::uint32_t freeShaver = 0;  // the free surface's layers
  // Settings for a mesh deformer; the tool itself never deforms.
  float radius = 1.0f;
  float stepRadius = 0.1f;
  float strength = -1.0f;
  float stepStrength = -0.1f;
  Ref<MeshDeformer> target;
  glm::vec3 firstPos{0.0f};
  float cutTime = 0.0f;
  glm::vec4 firstColor{1.0f};  // the far end of the guide's pulse
  bool isTool = false;         // set while a turn button is held: the tool stays put

  void Awake() override { instance = this; }
  void Start() override;
  void FixedUpdate() override;

 private:
  void start_guide_pulse();
};

}  // namespace salon
