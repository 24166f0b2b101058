/*
 * Generates and shapes raw audio samples at 48 kHz. The oscillators, the noise and the filter work
 * one sample per call and keep their state between calls, so samples must be drawn in order and
 * each voice needs its own object. The free functions keep no state: strike gives the gain for one
 * moment, and the rest work on whole buffers. Fades only lower levels, so fading after normalising
 * can leave the peak below its target.
 */
#include "content/sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace salon::content::synth {

float Noise::next() {
  // Zero would map to itself for good, which is why the constructor swaps a zero seed for another
  // value.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Top 24 bits to [0, 1), then to [-1, 1).
  return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float Saw::next(float frequency_hz) {
  const float step = frequency_hz / kRate;
  float value = 2.0f * phase_ - 1.0f;
  // Smooth the jump at the wrap over one sample either side.
  if (phase_ < step) {
    // At 480 Hz step is 0.01. At phase 0 the raw -1 is corrected to 0, and just before the wrap +1
    // also tends to 0, so both sides meet.
    const float t = phase_ / step;
    value -= t + t - t * t - 1.0f;
  } else if (phase_ > 1.0f - step) {
    const float t = (phase_ - 1.0f) / step;
    value -= t * t + t + t + 1.0f;
  }
  phase_ += step;
  // One subtraction is enough only while the frequency stays below kRate.
  if (phase_ >= 1.0f) phase_ -= 1.0f;
  return value;
}

float Sine::next(float frequency_hz) {
  const float value = std::sin(kTwoPi * phase_);
  phase_ += frequency_hz / kRate;
  phase_ -= std::floor(phase_);
  return value;
}

void Biquad::tune(float frequency_hz, float q) {
  // The upper limit, 21600 Hz, keeps w0 below pi; the floor on q keeps alpha finite.
  const float w0 = kTwoPi * std::clamp(frequency_hz, 10.0f, 0.45f * kRate) / kRate;
  const float cw = std::cos(w0);
  const float alpha = std::sin(w0) / (2.0f * std::max(q, 0.05f));
  const float a0 = 1.0f + alpha;
  float b0 = 0, b1 = 0, b2 = 0;
  switch (kind_) {
    case Kind::LowPass:
      b0 = (1.0f - cw) * 0.5f;
      b1 = 1.0f - cw;
      b2 = b0;
      break;
    case Kind::HighPass:
      b0 = (1.0f + cw) * 0.5f;
      b1 = -(1.0f + cw);
      b2 = b0;
      break;
    case Kind::BandPass:  // 0 dB at the centre
      b0 = alpha;
      b1 = 0.0f;
      b2 = -alpha;
      break;
  }
  // Only the coefficients change, not the past samples, so a sweep carries on without a restart.
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2.0f * cw / a0;
  a2_ = (1.0f - alpha) / a0;
}

float Biquad::process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older sample moves first, or x1_ would be overwritten before it is passed on.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

float strike(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  // With attack 0 this line is skipped, so nothing divides by zero and t = 0 gives 1.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void add_at(std::vector<float>& into, std::span<const float> part, float at) {
  // The time must not be negative, as it becomes an unsigned index.
  const std::size_t start = samples_for(at);
  for (std::size_t i = 0; i < part.size() && start + i < into.size(); ++i)
    into[start + i] += part[i];
}

void normalise(std::span<float> samples, float peak) {
  float largest = 0.0f;
  for (float s : samples) largest = std::max(largest, std::abs(s));
  if (largest <= 0.0f) return;
  const float gain = peak / largest;
  for (float& s : samples) s *= gain;
}

void fade_edges(std::span<float> samples, float fade_in, float fade_out) {
  const std::size_t n = samples.size();
  const std::size_t in = std::min(samples_for(fade_in), n);
  const std::size_t out = std::min(samples_for(fade_out), n);
  const float pi = std::numbers::pi_v<float>;
  // Gain 0 on the first and on the last sample.
  for (std::size_t i = 0; i < in; ++i)
    samples[i] *= 0.5f - 0.5f * std::cos(pi * static_cast<float>(i) / static_cast<float>(in));
  for (std::size_t i = 0; i < out; ++i) {
    const float g = 0.5f - 0.5f * std::cos(pi * static_cast<float>(i) / static_cast<float>(out));
    samples[n - 1 - i] *= g;
  }
}

std::vector<float> make_loop(const std::vector<float>& generated, std::size_t overlap) {
  // 1000 samples with overlap 200 give length 800: loop[0] is generated[800], which followed
  // generated[799], the loop's last sample.
  const std::size_t length = generated.size() - std::min(overlap, generated.size());
  overlap = std::min(overlap, length);
  std::vector<float> loop(generated.begin(), generated.begin() + static_cast<long>(length));
  // The head fades from the tail's continuation into itself, so the last sample flows on
  // into the first.
  for (std::size_t i = 0; i < overlap; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(overlap);
    loop[i] = generated[i] * w + generated[length + i] * (1.0f - w);
  }
  return loop;
}

}  // namespace salon::content::synth
