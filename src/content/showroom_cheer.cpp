#include "content/showroom_cheer.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/time.h"
#include "platform/ui.h"

namespace salon::content {
namespace {

// A fixed spread per piece, so the shower looks scattered but every showroom (and every
// screenshot of it) is the same.
float spread(int piece, int salt) {
  const float v = std::sin(static_cast<float>(piece * 127 + salt * 311) * 12.9898f) * 43758.547f;
  return v - std::floor(v);
}

// Rises past 1 and settles back: the banner lands with a little bounce.
float overshoot(float t) {
  constexpr float kBack = 1.9f;
  const float u = t - 1.0f;
  return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}

}  // namespace

void ShowroomCheer::OnEnable() {
  elapsed_ = 0.0f;
  pose(0.0f);
}

void ShowroomCheer::Update() {
  if (elapsed_ > kFall) return;
  elapsed_ += time::delta();
  pose(elapsed_);
}

void ShowroomCheer::pose(float seconds) {
  if (banner) {
    const float s = seconds >= kPop ? 1.0f : overshoot(seconds / kPop);
    banner->transform().set_local_scale(glm::vec3(s, s, 1.0f));
  }
  if (!confetti) return;
  Transform& shower = confetti->transform();
  const float half_height = kUIReferenceSize.y * 0.5f;
  for (std::size_t n = 0; n < shower.child_count(); ++n) {
    GameObject& piece = shower.child(n);
    const int i = static_cast<int>(n);
    // Each piece starts a little later and falls at its own speed, from above the top edge to
    // below the bottom one, swaying as it goes.
    const float start = 0.6f * spread(i, 1);
    const float fall = (kFall - start) * (0.7f + 0.3f * spread(i, 2));
    const float t = (seconds - start) / fall;
    const bool falling = t >= 0.0f && t <= 1.0f;
    if (piece.active_self() != falling) piece.set_active(falling);
    if (!falling) continue;
    const float x = (spread(i, 3) - 0.5f) * kUIReferenceSize.x;
    const float sway = 50.0f * std::sin(glm::two_pi<float>() * (t * 2.0f + spread(i, 4)));
    const float y = half_height + 60.0f - t * (2.0f * half_height + 120.0f);
    piece.transform().set_local_position({x + sway, y, 0.0f});
    piece.transform().set_local_euler_angles({0.0f, 0.0f, 360.0f * spread(i, 5) + 540.0f * t});
  }
}

}  // namespace salon::content
