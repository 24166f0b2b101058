/*
 * Holds mixed audio in memory as one 16-bit value per mono frame and turns it into a complete WAV
 * image on request. append only adds to the buffer, encode lays out header and samples without
 * changing it, and save passes that result to the file writer, so encoding can be repeated while
 * recording goes on.
 */
#include "engine/audio/wav_recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace salon::engine {
namespace {

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Low half first gives little-endian bytes on any host: 0x12345678 comes out as 78 56 34 12.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

void WavRecording::append(std::span<const float> mono) {
  samples_.reserve(samples_.size() + mono.size());
  for (float s : mono) {
    // std::clamp would let NaN through to lround, so anything not finite, infinities included,
    // becomes silence.
    const float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    samples_.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
  }
}

std::vector<std::uint8_t> WavRecording::encode() const {
  constexpr std::uint32_t kBytesPerFrame = kChannels * sizeof(std::int16_t);
  // A RIFF file counts its size in 32 bits; a recording longer than that (some 6 hours) keeps
  // its first part rather than writing a header that lies.
  const std::uint64_t limit = (std::numeric_limits<std::uint32_t>::max() - 36u) / kBytesPerFrame;
  const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(samples_.size(), limit));
  const std::uint32_t data_bytes = count * kBytesPerFrame;

  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. 100 frames give
  // 400 data bytes, so 436 is written here and the file has 444.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);  // the PCM format block's size
  put_u16(out, 1);   // integer PCM
  put_u16(out, kChannels);
  put_u32(out, kSampleRate);
  put_u32(out, kSampleRate * kBytesPerFrame);
  put_u16(out, kBytesPerFrame);
  put_u16(out, 16);  // bits per sample
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint16_t>(samples_[i]);
    for (int c = 0; c < kChannels; ++c) put_u16(out, v);
  }
  return out;
}

WriteOutcome WavRecording::save(const std::filesystem::path& path) const {
  const std::vector<std::uint8_t> bytes = encode();
  return write_file_atomically(path, bytes);
}

}  // namespace salon::engine
