#pragma once
// The game clock: seconds since the first frame as the frame sees them, one value per frame.
// The clock can be held (a pause panel, the app in the background): frames go on, but game
// time, its delta and the physics backlog stand still until every hold is let go.

namespace salon::engine {

class Clock {
 public:
  static constexpr float kMaxFrameStep = 0.25f;
  static constexpr float kPhysicsStep = 0.02f;

  // Who holds the clock; each hold is let go on its own.
  enum class Hold : unsigned { Game = 1u, Background = 2u };

  // Starts a frame; the first frame reads 0 whatever dt says.
  void begin_frame(double dt_seconds);

  [[nodiscard]] float now() const { return static_cast<float>(seconds_); }
  [[nodiscard]] float delta() const { return delta_; }
  // The frame's own length, whether the clock is held or not: what the sounds that go on
  // under a pause panel (its clicks) advance by.
  [[nodiscard]] float frame_length() const { return frame_length_; }
  [[nodiscard]] long frame_count() const { return frame_; }
  // Game time plus the time the frames covered while the clock was held: what a script or a
  // run limit counts, so neither waits forever on a paused game.
  [[nodiscard]] double run_seconds() const { return seconds_ + held_seconds_; }

  void set_held(Hold by, bool held);
  [[nodiscard]] bool held() const { return holds_ != 0; }
  [[nodiscard]] bool held_by(Hold by) const { return (holds_ & static_cast<unsigned>(by)) != 0; }
  // Whether this frame began held by `by`: a hold set or let go during the frame takes effect
  // from the next one, for the clock and for what follows it frame by frame (the sound).
  [[nodiscard]] bool frame_held_by(Hold by) const {
    return (frame_holds_ & static_cast<unsigned>(by)) != 0;
  }

  // Physics steps due this frame (0..5); a backlog beyond five steps is dropped.
  [[nodiscard]] int take_physics_steps();

  void set_target_fps(int fps) { target_fps_ = fps > 0 ? fps : 60; }
  [[nodiscard]] int target_fps() const { return target_fps_; }

 private:
  double seconds_ = 0.0;
  double held_seconds_ = 0.0;
  double physics_backlog_ = 0.0;
  float delta_ = 0.0f;
  float frame_length_ = 0.0f;
  long frame_ = 0;
  int target_fps_ = 60;
  unsigned holds_ = 0;
  unsigned frame_holds_ = 0;  // the holds as this frame began
};

}  // namespace salon::engine
