#pragma once
// The game's one random generator. The distributions are computed here rather than by the
// standard library's, so a seed gives the same numbers with every compiler and library.

#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace salon::engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed) : engine_(seed) {}

  // A seed that differs from launch to launch.
  [[nodiscard]] static std::uint32_t fresh_seed();

  [[nodiscard]] std::uint32_t next_u32() { return static_cast<std::uint32_t>(engine_()); }
  // Uniform over min ... max - 1, without modulo bias; min when max <= min.
  [[nodiscard]] int int_range(int min, int max);
  // Uniform over [min, max], both ends included (2^24 evenly spaced steps).
  [[nodiscard]] float float_range(float min, float max);
  // Uniform over the volume of the ball of radius 1.
  [[nodiscard]] glm::vec3 inside_unit_sphere();

 private:
  std::mt19937 engine_;  // its output sequence is fixed by the C++ standard
};

}  // namespace salon::engine
