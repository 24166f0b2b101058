#pragma once
// What the mixer played, kept as 16-bit samples and written as a 48 kHz stereo WAV file at the
// end of a run, so a headless run can be listened to and measured.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/files/atomic_write.h"

namespace salon::engine {

class WavRecording {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kSampleRate = 48000;

  // Mono samples in [-1, 1] (beyond is clamped), heard on both channels.
  void append(std::span<const float> mono);
  [[nodiscard]] std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()); }

  // The whole file: a canonical 44-byte PCM header and the samples, little-endian.
  [[nodiscard]] std::vector<std::uint8_t> encode() const;
  // Replaces path atomically (a failed write leaves what was there).
  [[nodiscard]] WriteOutcome save(const std::filesystem::path& path) const;

 private:
  std::vector<std::int16_t> samples_;
};

}  // namespace salon::engine
