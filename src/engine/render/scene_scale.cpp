/*
 * Turns measured frame costs into a step, from which the scene's scale follows. add_frame gathers
 * costs until a window is full, reduces them to percentiles and moves the step by at most one; a
 * step down leaves its costs behind for the next full window to confirm or undo. The screen's
 * limit and the temporary one left by an undone step both bound how far down it goes.
 */
#include "engine/render/scene_scale.h"

#include <algorithm>
#include <cmath>

namespace salon::engine {

SceneScaler::SceneScaler(SceneScalePolicy policy)
    : policy_(policy), lowest_step_(policy.steps), hold_up_(policy.hold_up) {
  work_.reserve(static_cast<std::size_t>(policy_.window));
  frames_.reserve(static_cast<std::size_t>(policy_.window));
}

// With 8 steps, step 4 gives 0.75. The max avoids dividing by zero when the policy has no steps.
float SceneScaler::scale_at(int step) const {
  return 1.0f - 0.5f * static_cast<float>(step) / static_cast<float>(std::max(policy_.steps, 1));
}

// With the default policy a 540-pixel side stops at step 5 (371.25 pixels), since step 6 would
// give 337.5.
void SceneScaler::set_screen(glm::ivec2 screen) {
  const int side = std::max(std::min(screen.x, screen.y), 1);
  lowest_step_ = 0;
  while (lowest_step_ < policy_.steps && static_cast<float>(side) * scale_at(lowest_step_ + 1) >=
                                             static_cast<float>(policy_.min_side))
    ++lowest_step_;
  step_ = std::min(step_, lowest_step_);
}

void SceneScaler::restart() {
  work_.clear();
  frames_.clear();
  // Frames from before say nothing about the step.
  work_before_ = frame_before_ = typical_before_ = -1.0;
}

// Takes a copy because nth_element reorders it. Needs at least one value and a percent below 100:
// of 20 values, 90 picks index 18, the second largest.
double SceneScaler::quantile(std::vector<double> values, int percent) {
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(
                                       values.size() * static_cast<std::size_t>(percent) / 100);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

int SceneScaler::allowed_step() const {
  return unpaid_left_ > 0 ? std::min(lowest_step_, unpaid_step_) : lowest_step_;
}

float SceneScaler::add_frame(double work_ms, double frame_ms) {
  work_.push_back(work_ms);
  frames_.push_back(frame_ms);
  ++since_change_;
  if (unpaid_left_ > 0) --unpaid_left_;
  if (since_up_ >= 0 && ++since_up_ > 2 * hold_up_) {
    since_up_ = -1;  // the last step up has held: later ones need not wait longer
    hold_up_ = policy_.hold_up;
  }
  if (static_cast<int>(work_.size()) < policy_.window) return scale();
  const double work = quantile(work_, 90), frame = quantile(frames_, 90);
  const double typical = quantile(work_, 50), budget = policy_.budget_ms;
  work_.clear();
  frames_.clear();
  if (work_before_ >= 0.0) {
    // The typical frame must be cheaper and the dear ones no dearer: one window's 90th
    // percentile alone moves by more than a step saves on a busy machine.
    const bool paid = (typical < policy_.must_pay * typical_before_ && work <= work_before_) ||
                      frame < policy_.must_pay * frame_before_;
    work_before_ = frame_before_ = typical_before_ = -1.0;
    // Goes back to the larger size and makes it the floor for max_hold_up frames.
    if (!paid) {
      --step_;
      since_change_ = 0;
      unpaid_step_ = step_;
      unpaid_left_ = policy_.max_hold_up;
      return scale();
    }
  }
  const bool over = work > policy_.down_work * budget || frame > policy_.down_frame * budget;
  if (over) {
    if (step_ >= allowed_step()) return scale();
    ++step_;
    since_change_ = 0;
    work_before_ = work;
    frame_before_ = frame;
    typical_before_ = typical;
    if (since_up_ >= 0) {
      // The size just tried was too dear after all.
      hold_up_ = std::min(hold_up_ * 2, policy_.max_hold_up);
      since_up_ = -1;
    }
    return scale();
  }
  if (step_ == 0 || since_change_ < hold_up_) return scale();
  // Pixels grow with the square of the scale: from step 4 to 3 of 8 that is (0.8125 / 0.75)²,
  // about 1.17, so work must be under about 9.9 ms by default.
  const double grow = std::pow(scale_at(step_ - 1) / scale(), 2.0);
  if (work * grow < policy_.up_work * budget && frame <= policy_.up_frame * budget) {
    --step_;
    since_change_ = 0;
    since_up_ = 0;
  }
  return scale();
}

}  // namespace salon::engine
