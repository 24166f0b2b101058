#pragma once
// The pooled tuft's own effect: once shown it drops a short way below where it was put,
// tumbling, while still riding its parent (the shaver), then switches its object off so the
// pool can hand it out again.

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace salon {

class FallingPiece : public ComponentOf<FallingPiece> {
 public:
  float lifetime = 0.6f;                         // seconds shown
  float gravity = 2.5f;                          // world units per second squared
  glm::vec3 drift{0.12f, 0.0f, 0.05f};           // world units per second
  glm::vec3 spin_degrees{220.0f, 0.0f, 140.0f};  // per second

  void Update() override;
  void OnDisable() override { falling_ = false; }

 private:
  bool falling_ = false;
  float age_ = 0.0f;
  glm::vec3 offset_{0.0f};  // from the parent's position (or the world origin) at the start
};

}  // namespace salon
