#pragma once
// What the foam and the water nozzle share: their fields and the drag. A press on the nozzle
// starts its jet and sound; holding over it drags it at screen depth 0.6 (a new 0.2 s tween
// each frame); any release stops the jet and sound and sends the nozzle home over 1 s.

#include <cstdint>
#include <memory>

#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class AudioManager;

class Nozzle : public Component {
 public:
  Ref<AudioManager> audio;
  glm::vec3 mOffset{0.0f};
  float mZCoord = 0.0f;
  Ref<ParticleEmitter> spray;
  std::uint32_t layerMask = 0;
  glm::vec3 firstPos{0.0f};
  glm::vec3 Pos{0.0f};
  std::shared_ptr<Texture> texture;
  float startTime = 0.0f;  // frames of 1/60 s dragged, however fast the game runs
  float holdTime = 5.0f;
  bool isInMatch = false;

  void Start() override { firstPos = transform().position(); }
  void Update() override;

 private:
  [[nodiscard]] glm::vec3 GetMouseWorldPos() const;
};

// A concrete nozzle, with the class-wide `instance` that the bathing parts find it by.
template <class Tool>
class NozzleOf : public ComponentOf<Tool, Nozzle> {
 public:
  static inline Ref<Tool> instance;

  void Awake() override { instance = static_cast<Tool*>(this); }
};

}  // namespace salon
