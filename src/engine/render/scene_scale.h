#pragma once
// How large the 3D scene is drawn, as a share of the screen on each side, following what the
// frames cost. A software GPU's time goes mostly into pixels, so a scene at three quarters of
// each side costs it little more than half. The size moves one step at a time and only after
// a window of frames agrees, so the picture never flickers between sizes; a step up that soon
// proves too dear waits twice as long before it is tried again, and a step down that saves
// nothing is taken back.

#include <glm/glm.hpp>
#include <vector>

namespace salon::engine {

struct SceneScalePolicy {
  double budget_ms = 1000.0 / 60.0;  // one frame at 60 fps
  // Steps from the full size down to half on each side (each 1/16 of a side).
  int steps = 8;
  // The scene's shorter side never drops below this many pixels, so the pet stays sharp on a
  // small screen (a scene on a 540-wide screen stops at two thirds).
  int min_side = 360;
  int window = 20;  // frames a decision looks at
  // Step down when, over the window, the 90th percentile of the frames' own work is above
  // down_work budgets, or that of their whole length (start to next start) is above
  // down_frame budgets: frames that miss refreshes though the work looks cheap, as when a
  // GPU's work waits in the swap.
  double down_work = 0.9;
  double down_frame = 1.3;
  // Step up when that work, grown by the larger size's share of pixels, stays under up_work
  // budgets and the frames keep to up_frame budgets.
  double up_work = 0.7;
  double up_frame = 1.1;
  // Frames after a change before a step up is tried; doubled (up to max_hold_up) each time a
  // step up has to be taken back within twice that.
  int hold_up = 60;
  int max_hold_up = 960;
  // A step down must cut the median work (without raising the 90th percentile), or the
  // frames' length, to below this share of what it was in the window before, else it is
  // taken back and no step below is tried for max_hold_up
  // frames: where the stretch over the screen costs as much as the pixels it saves.
  double must_pay = 0.95;
};

class SceneScaler {
 public:
  explicit SceneScaler(SceneScalePolicy policy = {});

  // The lowest scale the screen allows: half, or more where half would cut the scene's
  // shorter side below the policy's minimum; whole steps only.
  void set_screen(glm::ivec2 screen);
  // One frame's cost: the wall time of its own work and from its start to the next frame's.
  // Returns the scale the next frame draws at.
  float add_frame(double work_ms, double frame_ms);
  // Frames so far no longer count (a new scene, a resized screen): the next decision waits
  // for a whole window of new ones. The scale stays.
  void restart();

  [[nodiscard]] float scale() const { return scale_at(step_); }
  // 0 at full size, policy.steps at half.
  [[nodiscard]] int step() const { return step_; }
  [[nodiscard]] int lowest_step() const { return lowest_step_; }
  // The lowest step allowed now: lowest_step(), or above it while a step down that did not
  // pay holds it off.
  [[nodiscard]] int allowed_step() const;
  [[nodiscard]] int hold_up() const { return hold_up_; }
  [[nodiscard]] float scale_at(int step) const;

 private:
  [[nodiscard]] static double quantile(std::vector<double> values, int percent);

  SceneScalePolicy policy_;
  int step_ = 0;
  int lowest_step_ = 0;
  std::vector<double> work_;
  std::vector<double> frames_;
  int since_change_ = 0;
  int since_up_ = -1;  // frames since the last step up, -1 once it has held
  int hold_up_ = 0;
  // The window's costs that led to the last step down, until the next window judges it.
  double work_before_ = -1.0;
  double frame_before_ = -1.0;
  double typical_before_ = -1.0;  // the median work
  int unpaid_step_ = 0;           // no step below this while unpaid_left_ > 0
  int unpaid_left_ = 0;
};

}  // namespace salon::engine
