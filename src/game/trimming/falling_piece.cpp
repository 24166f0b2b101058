#include "game/trimming/falling_piece.h"

#include "platform/time.h"

namespace salon {
namespace {

glm::vec3 anchor(const Transform& t) {
  return t.parent() ? t.parent()->transform().position() : glm::vec3(0.0f);
}

}  // namespace

void FallingPiece::Update() {
  Transform& t = transform();
  if (!falling_) {
    // Placed by whoever showed it this frame; the fall starts from there.
    falling_ = true;
    age_ = 0.0f;
    offset_ = t.position() - anchor(t);
  }
  age_ += time::delta();
  if (age_ >= lifetime) {
    game_object().set_active(false);
    return;
  }
  const glm::vec3 fall = drift * age_ + glm::vec3(0.0f, -0.5f * gravity * age_ * age_, 0.0f);
  t.set_position(anchor(t) + offset_ + fall);
  t.set_euler_angles(spin_degrees * age_);
}

}  // namespace salon
