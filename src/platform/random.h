#pragma once
// The game's random numbers: one generator on the main thread, seeded per launch (the seed
// can be fixed from the command line for reproducible runs).

#include <glm/vec3.hpp>

namespace salon::random {

// Uniform over min ... max - 1; min when max <= min.
[[nodiscard]] int int_range(int min, int max);
// Uniform over the closed range [min, max].
[[nodiscard]] float float_range(float min, float max);
// Uniform over the volume of the unit ball (length <= 1).
[[nodiscard]] glm::vec3 inside_unit_sphere();

}  // namespace salon::random
