#pragma once
// Haptic pulses behind salon::haptics: a short, weak rumble on the phone's haptic device where
// it offers one. Every pulse is counted (tests read the count); headless runs and machines
// without such a device only count. At most one pulse plays per frame.

#include <memory>

namespace salon::engine {

class Haptics {
 public:
  // Counting only.
  Haptics();
  // With use_device, opens the first haptic device that can rumble, if there is one.
  explicit Haptics(bool use_device);
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  // Called at the start of every frame: the next pulse may play.
  void begin_frame() { pulsed_this_frame_ = false; }
  // Plays one light-impact pulse unless one already played this frame.
  void light_impact();
  // Pulses played since creation.
  [[nodiscard]] int pulse_count() const { return pulse_count_; }

 private:
  struct Device;
  std::unique_ptr<Device> device_;
  int pulse_count_ = 0;
  bool pulsed_this_frame_ = false;
};

// Phones get pulses; desktop haptic devices are game controllers, which the game leaves alone.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
inline constexpr bool kPlatformHasHaptics = true;
#else
inline constexpr bool kPlatformHasHaptics = false;
#endif

}  // namespace salon::engine
