#pragma once
// The rinse station's nozzle, taken with a press and dragged over the soapy dog while its jet
// runs. Counting where the water lands is HitWater's job.

#include <cstdint>
#include <memory>

#include "game/bathing/nozzle_drag.h"
#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class AudioManager;

class WaterController : public ComponentOf<WaterController> {
 public:
  static inline Ref<WaterController> instance;

  Ref<AudioManager> audio;
  glm::vec3 mOffset{0.0f};
  float mZCoord = 0.0f;
  Ref<ParticleEmitter> spray;
  std::uint32_t layerMask = 0;
  glm::vec3 firstPos{0.0f};
  glm::vec3 Pos{0.0f};
  std::shared_ptr<Texture> texture;
  float startTime = 0.0f;  // frames of 1/60 s dragged
  float holdTime = 5.0f;
  bool isInMatch = false;

  void Awake() override { instance = this; }
  void Start() override { firstPos = transform().position(); }
  void Update() override { bathing::DragNozzle(*this); }

 private:
  template <class Tool>
  friend void bathing::DragNozzle(Tool&);
  [[nodiscard]] glm::vec3 GetMouseWorldPos() const { return pointer::mouse_world_pos(mZCoord); }
};

}  // namespace salon
