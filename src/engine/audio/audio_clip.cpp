/*
 * Builds a clip from raw samples, zeroing NaN and infinite ones at construction, because a single
 * one would spoil every sum it is mixed into.
 */
#include <cmath>

#include "platform/audio.h"
#include "platform/log.h"

namespace salon {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
  std::size_t bad = 0;
  for (float& s : samples_) {
    if (!std::isfinite(s)) {
      s = 0.0f;
      ++bad;
    }
  }
  if (bad > 0) {
    log::warn("audio clip '" + name_ + "': " + std::to_string(bad) +
              " samples were not finite numbers; they play as silence");
  }
}

}  // namespace salon
