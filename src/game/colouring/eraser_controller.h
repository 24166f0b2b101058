#pragma once
// Moves the eraser at the colouring station: while the finger is held it glides to the spot
// of the pet under a point 150 pixels above the finger and tilts onto the surface, off the pet
// it glides over the table, and released it goes home. The paint is taken off by the erasing
// brush the scene puts on it. Unlike the shaver it ignores the turn buttons.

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
