// Rotation helpers: spherical interpolation and the shortest rotation between directions.

#include "platform/math.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtx/string_cast.hpp>

namespace salon {
namespace {

glm::quat about(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// q and −q are the same rotation.
void expect_same_rotation(glm::quat a, glm::quat b, float eps = 1e-5f) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, eps)
      << "a = " << glm::to_string(a) << ", b = " << glm::to_string(b);
}

void expect_near(glm::vec3 a, glm::vec3 b, float eps = 1e-5f) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, eps) << glm::to_string(a) << " vs " << glm::to_string(b);
}

TEST(Slerp, FollowsTheShortArcClampsTAndStaysUnit) {
  const glm::vec3 y(0, 1, 0);
  struct Case {
    const char* what;
    glm::quat a, b;
    float t;
    glm::quat expected;
  } cases[] = {
      {"start", about(0, y), about(90, y), 0.0f, about(0, y)},
      {"end", about(0, y), about(90, y), 1.0f, about(90, y)},
      {"middle", about(0, y), about(90, y), 0.5f, about(45, y)},
      {"quarter", about(0, y), about(120, y), 0.25f, about(30, y)},
      {"t below 0 clamps", about(10, y), about(50, y), -2.0f, about(10, y)},
      {"t above 1 clamps", about(10, y), about(50, y), 3.0f, about(50, y)},
      // −q names the same 90° turn; the blend must not swing the long way through 180°.
      {"negated end", about(0, y), -about(90, y), 0.5f, about(45, y)},
      // 270° one way is 90° the other: the middle is −45°, not 135°.
      {"long way round is refused", about(0, y), about(270, y), 0.5f, about(-45, y)},
      {"350 to 10 passes 0", about(350, y), about(10, y), 0.5f, about(0, y)},
      {"nearly equal blends linearly", about(20, y), about(21, y), 0.5f, about(20.5f, y)},
      {"opposite axes", about(170, {1, 0, 0}), about(-170, {1, 0, 0}), 0.5f, about(180, {1, 0, 0})},
      {"off-axis", about(0, {1, 1, 0}), about(100, {1, 1, 0}), 0.3f, about(30, {1, 1, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::quat q = math::slerp(c.a, c.b, c.t);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    expect_same_rotation(q, c.expected);
  }
}

TEST(Slerp, ResultIsUnitEvenForSlightlyDenormalisedInputs) {
  // Rotations accumulated frame after frame drift off unit length.
  const glm::quat a = about(10, {0, 1, 0}) * 1.001f;
  const glm::quat b = about(80, {0, 1, 0}) * 0.998f;
  for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
    EXPECT_NEAR(glm::length(math::slerp(a, b, t)), 1.0f, 1e-6f) << "t = " << t;
  }
}

TEST(FromToRotation, TurnsADirectionOntoAnotherTheShortestWay) {
  struct Case {
    const char* what;
    glm::vec3 a, b;
    float degrees;  // expected turn angle
  } cases[] = {
      {"x to y", {1, 0, 0}, {0, 1, 0}, 90},
      {"lengths do not matter", {3, 0, 0}, {0, 0, 0.5f}, 90},
      {"45 degrees", {1, 0, 0}, {1, 1, 0}, 45},
      {"obtuse", {1, 0, 0}, {-1, 1, 0}, 135},
      {"general", {1, 2, 3}, {-2, 0.5f, 1}, 0},  // angle checked through the mapping below
      // acos of a cosine this close to 1 rounds to 0 in float; the turn must not vanish.
      {"a hundredth of a degree",
       {1, 0, 0},
       {std::cos(glm::radians(0.01f)), std::sin(glm::radians(0.01f)), 0},
       0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::quat q = math::from_to_rotation(c.a, c.b);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    expect_near(q * glm::normalize(c.a), glm::normalize(c.b), 1e-5f);
    // Shortest: the axis is perpendicular to both directions.
    const glm::vec3 axis = glm::axis(q);
    EXPECT_NEAR(glm::dot(axis, glm::normalize(c.a)), 0.0f, 1e-4f);
    if (c.degrees > 0) {
      EXPECT_NEAR(glm::degrees(glm::angle(q)), c.degrees, 1e-3f);
    }
  }
}

TEST(FromToRotation, DegenerateDirections) {
  const glm::quat identity(1, 0, 0, 0);
  struct Case {
    const char* what;
    glm::vec3 a, b;
    glm::quat expected;
  } cases[] = {
      {"same direction", {0, 0, 1}, {0, 0, 4}, identity},
      {"parallel, scaled", {1, 2, 3}, {2, 4, 6}, identity},
      {"zero from", {0, 0, 0}, {0, 1, 0}, identity},
      {"zero to", {0, 1, 0}, {0, 0, 0}, identity},
      {"nearly zero", {1e-8f, 0, 0}, {0, 1, 0}, identity},
      // Opposite: 180° about normalize(a × x) ...
      {"opposite z", {0, 0, 1}, {0, 0, -1}, about(180, {0, 1, 0})},
      {"opposite y", {0, 2, 0}, {0, -1, 0}, about(180, {0, 0, -1})},
      // ... or about a × y when a lies along x.
      {"opposite x", {1, 0, 0}, {-3, 0, 0}, about(180, {0, 0, 1})},
      {"opposite -x", {-1, 0, 0}, {1, 0, 0}, about(180, {0, 0, -1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_same_rotation(math::from_to_rotation(c.a, c.b), c.expected);
  }
}

}  // namespace
}  // namespace salon
