#pragma once
// Moves the hair dryer with the finger at the drying station: while a stroke is held it glides
// under the finger (at its own depth, so it stays the size it rests at) and blows at the spot
// of the dog a little above the finger, where every tool works, or at the dog's middle when
// that spot is off the dog; let go, it flies home. The drying itself is the fan's.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene.h"

namespace salon {

class DryerFollow : public ComponentOf<DryerFollow> {
 public:
  glm::vec3 aim{0.0f};           // set in the scene: the dog's middle
  std::uint32_t modelLayer = 0;  // set in the scene: the dog's layers

  void Start() override;
  void FixedUpdate() override;

 private:
  glm::vec3 home_{0.0f};
  glm::quat home_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float depth_ = 1.0f;  // along the camera's forward axis, taken from the rest place
  bool following_ = false;
  bool returning_ = false;
};

}  // namespace salon
