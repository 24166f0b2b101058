#pragma once
// Haptic pulses behind salon::haptics. Desktop and headless runs have no haptic hardware, so
// the pulses are only counted (tests read the count); at most one is played per frame.

namespace salon::engine {

class Haptics {
 public:
  // Called at the start of every frame: the next pulse may play.
  void begin_frame() { pulsed_this_frame_ = false; }
  // Plays one light-impact pulse unless one already played this frame.
  void light_impact() {
    if (pulsed_this_frame_) return;
    pulsed_this_frame_ = true;
    ++pulse_count_;
  }
  // Pulses played since creation.
  [[nodiscard]] int pulse_count() const { return pulse_count_; }

 private:
  int pulse_count_ = 0;
  bool pulsed_this_frame_ = false;
};

}  // namespace salon::engine
