/*
 * Named parameters live in maps that the setters never add to, so setting an unknown name does
 * nothing and reading one gives 0 or false. A simple animation calls its clip with the current
 * time.
 */
#include "platform/animation.h"

#include <cmath>

namespace salon {

void Animator::set_float(std::string_view name, float value) {
  if (auto it = floats_.find(name); it != floats_.end()) it->second = value;
}
void Animator::set_bool(std::string_view name, bool value) {
  if (auto it = bools_.find(name); it != bools_.end()) it->second = value;
}
float Animator::get_float(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
bool Animator::get_bool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void SimpleAnimation::play() {
  playing_ = true;
  time_ = 0.0f;
  if (clip) clip(game_object(), 0.0f);
}

void SimpleAnimation::stop() { playing_ = false; }

void SimpleAnimation::advance(float dt) {
  if (!playing_) return;
  time_ += dt;
  if (time_ >= length) {
    if (loop && length > 0.0f) {
      // Keeps the overshoot: with length 1, time 1.25 wraps to 0.25.
      time_ = std::fmod(time_, length);
    } else {
      // Pinned so the final call below shows the exact end.
      time_ = length;
      playing_ = false;
    }
  }
  if (clip) clip(game_object(), time_);
}

}  // namespace salon
