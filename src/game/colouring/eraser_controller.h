#pragma once
// The colouring station's eraser. With the finger held it slides to wherever the raised
// pointer ray (150 pixels above the finger) meets the pet and leans onto the surface; off the
// pet it slides along the table, and on release it returns home. The paint comes off through
// the erasing brush the scene attaches. Unlike the shaver it ignores the turn buttons.

#include <cstdint>
#include <glm/glm.hpp>

#include "game/services/audio_manager.h"
#include "platform/scene.h"

namespace salon {

class EraserController : public ComponentOf<EraserController> {
 public:
  Ref<AudioManager> audio;  // kept for the scene; silent tool
  std::uint32_t modelLayer = 0;
  std::uint32_t freeShaver = 0;
  glm::vec3 firstPos{0.0f};

  void Start() override { firstPos = transform().position(); }
  void FixedUpdate() override;
};

}  // namespace salon
