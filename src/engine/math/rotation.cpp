#include <cmath>

#include "platform/math.h"

namespace salon::math {
namespace {

// Below this a direction has no usable heading; also the sine of "already parallel".
constexpr float kNearZero = 1e-6f;
// Above this dot the arc is too short for sin() to divide by safely.
constexpr float kLinearBlendDot = 0.9995f;

}  // namespace

glm::quat slerp(glm::quat a, glm::quat b, float t) {
  t = glm::clamp(t, 0.0f, 1.0f);
  float d = glm::dot(a, b);
  if (d < 0.0f) {  // q and −q are one rotation: take the short way round
    b = -b;
    d = -d;
  }
  if (d > kLinearBlendDot) return glm::normalize(a * (1.0f - t) + b * t);
  const float theta = std::acos(glm::min(d, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return glm::normalize(a * wa + b * wb);
}

glm::quat from_to_rotation(glm::vec3 a, glm::vec3 b) {
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la < kNearZero || lb < kNearZero) return identity;
  a /= la;
  b /= lb;
  const glm::vec3 axis = glm::cross(a, b);
  const float sine = glm::length(axis);
  const float cosine = glm::dot(a, b);
  if (sine < kNearZero) {
    if (cosine > 0.0f) return identity;
    glm::vec3 turn = glm::cross(a, glm::vec3(1, 0, 0));
    if (glm::length(turn) < kNearZero) turn = glm::cross(a, glm::vec3(0, 1, 0));
    return glm::angleAxis(glm::pi<float>(), glm::normalize(turn));
  }
  // atan2 gives the same angle as acos(cosine) without acos's coarseness near 0°.
  return glm::angleAxis(std::atan2(sine, cosine), axis / sine);
}

}  // namespace salon::math
