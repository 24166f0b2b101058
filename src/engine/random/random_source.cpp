#include "engine/random/random_source.h"

#include <algorithm>
#include <chrono>

namespace salon::engine {

std::uint32_t RandomSource::fresh_seed() {
  std::random_device device;
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // random_device may be deterministic on some platforms; the clock keeps launches apart.
  return device() ^ static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
}

int RandomSource::int_range(int min, int max) {
  if (max <= min) return min;
  // Width in 1 ... 2^32 - 1; computed in 64 bits since max - min can overflow int.
  const auto width = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Reject the top partial block of the 2^32 outputs so every residue is equally likely.
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % width + 1) % width;
  std::uint32_t draw = next_u32();
  while (draw > limit) draw = next_u32();
  return static_cast<int>(static_cast<std::int64_t>(min) + draw % width);
}

float RandomSource::float_range(float min, float max) {
  // 24 bits: every step k / (2^24 - 1) is exact in a float, and 0 and 1 are both reachable.
  constexpr float kSteps = 16777215.0f;
  const float t = static_cast<float>(next_u32() >> 8) / kSteps;
  // Weighted sum rather than min + (max - min) * t: exact at both ends and no overflow of
  // max - min for wide ranges. Rounding may still step one ulp past an end.
  const float value = min * (1.0f - t) + max * t;
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

glm::vec3 RandomSource::inside_unit_sphere() {
  // Rejection from the enclosing cube: uniform by volume, about 1.9 draws on average.
  for (;;) {
    const glm::vec3 p(float_range(-1.0f, 1.0f), float_range(-1.0f, 1.0f), float_range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace salon::engine
