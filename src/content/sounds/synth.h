#pragma once
// Small building blocks for the synthesized sound effects: seeded noise, a band-limited
// sawtooth, second-order filters and the finishing steps every clip goes through. Everything
// is deterministic, so a clip is the same on every run and every device.

#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace salon::content::synth {

constexpr float kRate = 48000.0f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

[[nodiscard]] inline std::size_t samples_for(float seconds) {
  return static_cast<std::size_t>(seconds * kRate + 0.5f);
}
[[nodiscard]] inline float time_of(std::size_t i) { return static_cast<float>(i) / kRate; }

// Uniform white noise in [-1, 1) from a fixed seed (xorshift32).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  [[nodiscard]] float next();
  // Uniform in [lo, hi).
  [[nodiscard]] float range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (next() + 1.0f); }

 private:
  std::uint32_t state_;
};

// Sawtooth in [-1, 1] with the step smoothed (polyBLEP), so low notes do not alias harshly.
class Saw {
 public:
  explicit Saw(float start_phase = 0.5f) : phase_(start_phase) {}  // 0.5: starts at 0
  [[nodiscard]] float next(float frequency_hz);

 private:
  float phase_;
};

// A sine oscillator whose frequency may change every sample without clicks.
class Sine {
 public:
  [[nodiscard]] float next(float frequency_hz);

 private:
  float phase_ = 0.0f;
};

// Second-order filter (the usual cookbook forms); retuning per sample is fine for sweeps.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, float frequency_hz, float q) : kind_(kind) { tune(frequency_hz, q); }
  void tune(float frequency_hz, float q);
  [[nodiscard]] float process(float x);

 private:
  Kind kind_;
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack-then-exponential-decay amplitude: 0 at t = 0, 1 at `attack`, falling with time
// constant `decay` after it (seconds).
[[nodiscard]] float strike(float t, float attack, float decay);

// Adds `part` into `into` starting at `at` seconds; what runs past the end is cut off, so a
// clip keeps the length it was made with.
void add_at(std::vector<float>& into, std::span<const float> part, float at);

// Scales so the largest magnitude is `peak` (a silent buffer stays silent).
void normalise(std::span<float> samples, float peak);
// Raised-cosine fades at both ends (seconds), so a clip starts and ends at zero.
void fade_edges(std::span<float> samples, float fade_in, float fade_out);
// Makes a clip loop seamlessly: `generated` holds the clip plus `overlap` extra samples;
// its tail is cross-faded into its head and the clip (generated.size() - overlap) is returned.
[[nodiscard]] std::vector<float> make_loop(const std::vector<float>& generated,
                                           std::size_t overlap);

}  // namespace salon::content::synth
