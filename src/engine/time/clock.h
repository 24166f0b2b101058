#pragma once
// The game clock: seconds since the first frame as the frame sees them, one value per frame.

namespace salon::engine {

class Clock {
 public:
  static constexpr float kMaxFrameStep = 0.25f;
  static constexpr float kPhysicsStep = 0.02f;

  // Starts a frame; the first frame reads 0 whatever dt says.
  void begin_frame(double dt_seconds);

  [[nodiscard]] float now() const { return static_cast<float>(seconds_); }
  [[nodiscard]] float delta() const { return delta_; }
  [[nodiscard]] long frame_count() const { return frame_; }

  // Physics steps due this frame (0..5); a backlog beyond five steps is dropped.
  [[nodiscard]] int take_physics_steps();

  void set_target_fps(int fps) { target_fps_ = fps > 0 ? fps : 60; }
  [[nodiscard]] int target_fps() const { return target_fps_; }

 private:
  double seconds_ = 0.0;
  double physics_backlog_ = 0.0;
  float delta_ = 0.0f;
  long frame_ = 0;
  int target_fps_ = 60;
};

}  // namespace salon::engine
