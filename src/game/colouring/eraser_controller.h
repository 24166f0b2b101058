#pragma once
// The colouring station's eraser. With the finger held it slides to wherever the raised
// pointer ray (150 pixels above the finger) meets the pet and leans onto the surface; off the
// pet it slides along the table, and on release it returns home. The paint comes off through
// the erasing brush the scene attaches. Unlike the shaver it ignores the turn buttons. Released
// behind a leg or under the chin, it steps up and out from the pet before it heads home, so
// that it never passes through the pet.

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

 private:
  // Where the eraser heads this step on its way home.
  [[nodiscard]] glm::vec3 way_home() const;
};

}  // namespace salon
