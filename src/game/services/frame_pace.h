#pragma once
// The stations' paces were tuned as so much work per frame at 60 frames a second. These turn
// the frame's game time into that many tuned frames, so a slow phone, a browser tab at 20 fps
// or a 120 Hz screen soaps, rinses and dries in the same seconds.

#include <cmath>

#include "platform/time.h"

namespace salon::pace {

inline constexpr double kTunedFps = 60.0;

// Tuned frames that `seconds` of game time are worth. Exactly 1 for a frame of 1/60 s: in
// double precision the float nearest 1/60 times 60 rounds back to 1.0f.
[[nodiscard]] inline float tuned_frames(float seconds) {
  return static_cast<float>(static_cast<double>(seconds) * kTunedFps);
}
[[nodiscard]] inline float tuned_frames_this_frame() { return tuned_frames(time::delta()); }

// Whole pieces of work owed at `per_frame` pieces per tuned frame; the fraction left over is
// carried to the next frame, so a 120 fps frame does half a frame's work on average.
class Owed {
 public:
  [[nodiscard]] int take(float seconds, double per_frame) {
    owed_ += static_cast<double>(tuned_frames(seconds)) * per_frame;
    // A hair of slack: ten frames of 1/600 s owe one piece, not 0.99999.
    const double whole = std::floor(owed_ + kSlack);
    owed_ = whole > owed_ ? 0.0 : owed_ - whole;
    return static_cast<int>(whole);
  }
  [[nodiscard]] int take_this_frame(double per_frame) { return take(time::delta(), per_frame); }

 private:
  static constexpr double kSlack = 1e-6;
  double owed_ = 0.0;
};

}  // namespace salon::pace
