#pragma once
// The SDL output device, fed from the main thread with SDL_QueueAudio (no callback thread).
// It keeps a small lead of queued sound so frame jitter does not starve the device.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace salon::engine {

class AudioDevice {
 public:
  // Queued sound the device should have ahead of it, in samples per channel at 48 kHz.
  static constexpr std::int64_t kMinLead = 48000 * 50 / 1000;     // below this, pad silence
  static constexpr std::int64_t kTargetLead = 48000 * 64 / 1000;  // padding refills to this
  static constexpr std::int64_t kMaxLead = 48000 * 160 / 1000;    // above this, drop a chunk

  // The default output at 48 kHz, float, stereo; null when there is none. SDL's dummy
  // driver counts as none, quietly; any other failure is reported once on the console.
  [[nodiscard]] static std::unique_ptr<AudioDevice> open();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Queues mono samples to both channels, first refilling the lead with silence if the
  // device ran low (a hitch or a pause), or drops them if the queue ran far ahead.
  void queue(std::span<const float> mono);

  // A paused device plays nothing and forgets what it had queued, so coming back does not
  // replay a stale tail; the next queue() refills the lead with silence first.
  void set_paused(bool paused);

  // Samples per channel waiting in the device's queue.
  [[nodiscard]] std::int64_t queued() const;

 private:
  explicit AudioDevice(std::uint32_t id) : id_(id) {}
  void push(std::span<const float> interleaved);

  std::uint32_t id_;  // SDL_AudioDeviceID
  std::vector<float> interleaved_;
};

}  // namespace salon::engine
