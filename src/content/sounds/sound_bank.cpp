#include "content/sounds/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/sounds/synth.h"

namespace salon::content {
namespace {

using synth::Biquad;
using synth::kTwoPi;
using synth::Noise;
using synth::samples_for;
using synth::Saw;
using synth::Sine;
using synth::strike;
using synth::time_of;
using Kind = Biquad::Kind;

std::shared_ptr<AudioClip> finish(std::string name, std::vector<float> samples, float peak,
                                  float fade_in, float fade_out) {
  synth::normalise(samples, peak);
  synth::fade_edges(samples, fade_in, fade_out);
  return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> make_shaver_buzz() {
  // A clipper hums rather than rasps: each motor turn (120 per second, exactly 400 samples)
  // knocks a low resonance that rings on into the next, under a faint breath of the blades. 0.5 s
  // holds 60 whole turns, so the loop wraps in phase; the cross-fade only hides the noise and the
  // filters' start.
  const std::size_t length = samples_for(0.5f);
  const std::size_t overlap = samples_for(0.02f);
  const std::size_t period = samples_for(1.0f / 120.0f);
  std::vector<float> s(length + overlap);
  Noise noise(0x5A7Eu);
  Biquad hum(Kind::BandPass, 240.0f, 6.0f);
  Biquad body(Kind::BandPass, 480.0f, 8.0f);
  Biquad soft(Kind::LowPass, 1000.0f, 0.7f);
  Biquad blades(Kind::BandPass, 2200.0f, 1.5f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float knock = i % period == 0 ? 1.0f : 0.0f;
    // The blades' hiss swells with each turn instead of sitting flat under it.
    const float phase = static_cast<float>(i % period) / static_cast<float>(period);
    const float swell = 0.5f + 0.5f * std::cos(kTwoPi * phase);
    s[i] = soft.process(hum.process(knock) + 0.6f * body.process(knock)) +
           0.015f * swell * blades.process(noise.next());
  }
  std::vector<float> loop = synth::make_loop(s, overlap);
  synth::normalise(loop, 0.5f);  // no fades: a loop must not dip at its seam
  return std::make_shared<AudioClip>("ShaverBuzz", std::move(loop));
}

// A steady noise bed that loops without a seam: `shape` turns white noise (and the time, for
// slow wobbles that fit the loop a whole number of times) into one sample.
template <class Shape>
std::shared_ptr<AudioClip> noise_loop(std::string name, float seconds, std::uint32_t seed,
                                      float peak, Shape shape) {
  const std::size_t length = samples_for(seconds);
  const std::size_t overlap = samples_for(0.05f);
  std::vector<float> s(length + overlap);
  Noise noise(seed);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = shape(noise, time_of(i % length));
  std::vector<float> loop = synth::make_loop(s, overlap);
  synth::normalise(loop, peak);
  return std::make_shared<AudioClip>(std::move(name), std::move(loop));
}

std::shared_ptr<AudioClip> make_water_stream() {
  // Running water: a band of noise that gurgles at two slow rates (4 and 6 wobbles a second,
  // whole in the 1 s loop and even, so its halves match), with a bright splash riding on top.
  Biquad band(Kind::BandPass, 1300.0f, 0.8f);
  Biquad air(Kind::HighPass, 350.0f, 0.7f);
  Biquad splash(Kind::BandPass, 4200.0f, 1.5f);
  return noise_loop("WaterStream", 1.0f, 0xA7E5u, 0.6f, [=](Noise& n, float t) mutable {
    const float gurgle =
        0.75f + 0.15f * std::sin(kTwoPi * 4.0f * t) + 0.1f * std::sin(kTwoPi * 6.0f * t + 1.3f);
    const float w = n.next();
    return gurgle * air.process(band.process(w)) + 0.25f * splash.process(w);
  });
}

std::shared_ptr<AudioClip> make_foam_stream() {
  // Foam leaving the nozzle: a soft, dull rush with tiny bubbles crackling in it.
  Biquad soft(Kind::LowPass, 900.0f, 0.7f);
  Biquad crackle(Kind::BandPass, 3200.0f, 4.0f);
  return noise_loop("FoamStream", 1.0f, 0xF0A5u, 0.6f, [=](Noise& n, float t) mutable {
    const float pop = n.next() > 0.997f ? n.next() * 8.0f : 0.0f;
    const float breath = 0.85f + 0.15f * std::sin(kTwoPi * 3.0f * t);
    return breath * soft.process(n.next()) + 0.4f * crackle.process(pop);
  });
}

std::shared_ptr<AudioClip> make_fan_whoosh() {
  // A hair dryer: a warm rush of air over the low hum of its motor (100 Hz, whole in the loop).
  Biquad rush(Kind::LowPass, 1500.0f, 0.6f);
  Biquad whistle(Kind::BandPass, 2600.0f, 6.0f);
  Sine motor, overtone;
  return noise_loop("FanWhoosh", 1.0f, 0xFA25u, 0.6f, [=](Noise& n, float) mutable {
    const float w = n.next();
    return rush.process(w) + 0.08f * whistle.process(w) + 0.08f * motor.next(100.0f) +
           0.04f * overtone.next(200.0f);
  });
}

std::shared_ptr<AudioClip> make_spray_stream() {
  // The can held down: the hiss of its start, steady.
  Biquad high(Kind::HighPass, 2500.0f, 0.7f);
  Biquad sheen(Kind::BandPass, 6500.0f, 1.2f);
  return noise_loop("SprayStream", 0.8f, 0x5B4Bu, 0.6f, [=](Noise& n, float) mutable {
    const float h = high.process(n.next());
    return h + 0.8f * sheen.process(h);
  });
}

std::shared_ptr<AudioClip> make_coin_chime() {
  // One coin into the counter: two bright partials, gone in a quarter second so that a stream
  // of them stays a sparkle, not a wash.
  std::vector<float> s(samples_for(0.25f));
  Sine a, b;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = time_of(i);
    s[i] = strike(t, 0.001f, 0.05f) * (a.next(2794.0f) + 0.5f * b.next(4186.0f));
  }
  return finish("CoinChime", std::move(s), 0.7f, 0.0005f, 0.02f);
}

// A bubble's blip: a sine gliding up, as a drop of air rises through water.
std::vector<float> bubble_blip(float from_hz, float to_hz) {
  std::vector<float> part(samples_for(0.03f));
  Sine tone;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    const float f = from_hz + (to_hz - from_hz) * (t / 0.03f);
    part[i] = tone.next(f) * strike(t, 0.002f, 0.008f);
  }
  return part;
}

std::shared_ptr<AudioClip> make_water_burst(int variant) {
  constexpr float kLength[] = {0.30f, 0.36f, 0.42f};
  constexpr float kCentre[] = {1400.0f, 1900.0f, 1100.0f};
  const float length = kLength[variant];
  std::vector<float> s(samples_for(length));
  Noise noise(0xA7E0u + static_cast<std::uint32_t>(variant));
  Biquad band(Kind::BandPass, kCentre[variant], 0.9f);
  Biquad air(Kind::HighPass, 400.0f, 0.7f);
  const float wobble_a = noise.range(9.0f, 14.0f), wobble_b = noise.range(15.0f, 23.0f);
  const float phase_a = noise.range(0.0f, kTwoPi), phase_b = noise.range(0.0f, kTwoPi);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = time_of(i);
    const float gurgle = 0.75f + 0.25f * std::sin(kTwoPi * wobble_a * t + phase_a) *
                                     std::sin(kTwoPi * wobble_b * t + phase_b);
    s[i] = strike(t, 0.015f, length * 0.35f) * gurgle * air.process(band.process(noise.next()));
  }
  for (int b = 0; b < 3; ++b) {
    const float from = noise.range(450.0f, 700.0f);
    auto blip = bubble_blip(from, from * noise.range(1.6f, 2.1f));
    for (float& q : blip) q *= 0.35f;
    synth::add_at(s, blip, noise.range(0.03f, length * 0.6f));
  }
  return finish("Water" + std::to_string(variant), std::move(s), 0.85f, 0.004f, 0.03f);
}

std::shared_ptr<AudioClip> make_foam_burst(int variant) {
  constexpr float kLength[] = {0.28f, 0.34f, 0.40f};
  constexpr float kCutoff[] = {800.0f, 650.0f, 1000.0f};
  const float length = kLength[variant];
  std::vector<float> s(samples_for(length));
  Noise noise(0xF0A0u + static_cast<std::uint32_t>(variant));
  Biquad soft(Kind::LowPass, kCutoff[variant], 0.7f);
  Biquad crackle(Kind::BandPass, 3500.0f, 4.0f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = time_of(i);
    // Sparse clicks rung through a narrow band: tiny bubbles popping in the lather.
    const float pop = noise.next() > 0.996f ? noise.next() * 8.0f : 0.0f;
    s[i] = strike(t, 0.03f, length * 0.4f) *
           (soft.process(noise.next()) + 0.5f * crackle.process(pop));
  }
  return finish("Foam" + std::to_string(variant), std::move(s), 0.8f, 0.006f, 0.03f);
}

std::shared_ptr<AudioClip> make_spray_hiss() {
  std::vector<float> s(samples_for(0.40f));
  Noise noise(0x5B4Au);
  Biquad high(Kind::HighPass, 2500.0f, 0.7f);
  Biquad sheen(Kind::BandPass, 6500.0f, 1.2f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = time_of(i);
    const float env = t < 0.012f ? t / 0.012f : t < 0.15f ? 1.0f : std::exp(-(t - 0.15f) / 0.09f);
    const float n = high.process(noise.next());
    s[i] = env * (n + 0.8f * sheen.process(n));
  }
  return finish("SprayHiss", std::move(s), 0.7f, 0.003f, 0.03f);
}

// A short tonal tick with a breath of noise on its edge.
std::vector<float> click(float length, float tone_hz, float decay, std::uint32_t seed) {
  std::vector<float> part(samples_for(length));
  Sine tone;
  Noise noise(seed);
  Biquad round(Kind::LowPass, 5000.0f, 0.7f);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    const float body = tone.next(tone_hz) * strike(t, 0.0008f, decay);
    const float edge = 0.5f * noise.next() * strike(t, 0.0003f, 0.002f);
    part[i] = round.process(body + edge);
  }
  return part;
}

std::shared_ptr<AudioClip> make_soft_click() {
  return finish("SoftClick", click(0.06f, 1500.0f, 0.006f, 0xC11Cu), 0.6f, 0.0005f, 0.01f);
}

std::shared_ptr<AudioClip> make_button_click() {
  // A round, woody tap: lower and fuller than the tools' own ticks, so a screen button never
  // sounds like a colour being picked.
  std::vector<float> s = click(0.07f, 900.0f, 0.01f, 0xB077u);
  auto knock = click(0.04f, 450.0f, 0.008f, 0xB078u);
  for (std::size_t i = 0; i < knock.size(); ++i) s[i] += 0.6f * knock[i];
  return finish("ButtonClick", std::move(s), 0.6f, 0.0005f, 0.01f);
}

std::shared_ptr<AudioClip> make_switch_click() {
  // A toggle: a bright tick as it leaves, a lower clack as it lands.
  std::vector<float> s(samples_for(0.12f));
  synth::add_at(s, click(0.05f, 3200.0f, 0.004f, 0x5111u), 0.0f);
  auto clack = click(0.06f, 1300.0f, 0.007f, 0x5112u);
  for (float& c : clack) c *= 0.8f;
  synth::add_at(s, clack, 0.045f);
  return finish("SwitchClick", std::move(s), 0.7f, 0.0005f, 0.01f);
}

std::shared_ptr<AudioClip> make_foam_squish() {
  const float length = 0.35f;
  std::vector<float> s(samples_for(length));
  Noise noise(0x5C15u);
  Biquad dull(Kind::LowPass, 2500.0f, 0.7f);
  Biquad squelch(Kind::BandPass, 350.0f, 3.0f);
  Sine low;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = time_of(i);
    // The resonance swells and sinks again as the lather is pressed out.
    const float arc = std::sin(std::numbers::pi_v<float> * t / length);
    squelch.tune(350.0f + 900.0f * arc * std::sqrt(arc), 3.0f);
    const float env = strike(t, 0.02f, 0.15f) * (0.7f + 0.3f * std::sin(kTwoPi * 16.0f * t));
    s[i] = env *
           (squelch.process(dull.process(noise.next())) + 0.3f * low.next(180.0f + 140.0f * arc));
  }
  // Full of low energy: at the usual peak it would stand out over every other sound.
  return finish("FoamSquish", std::move(s), 0.55f, 0.004f, 0.03f);
}

std::shared_ptr<AudioClip> make_accessory_pop() {
  std::vector<float> s(samples_for(0.45f));
  // The pop: a sine dropping fast in pitch, with a click on its front.
  {
    std::vector<float> pop(samples_for(0.08f));
    Sine tone;
    Noise noise(0x9090u);
    for (std::size_t i = 0; i < pop.size(); ++i) {
      const float t = time_of(i);
      pop[i] = tone.next(200.0f + 700.0f * std::exp(-t / 0.012f)) * strike(t, 0.001f, 0.03f) +
               0.4f * noise.next() * strike(t, 0.0005f, 0.003f);
    }
    synth::add_at(s, pop, 0.0f);
  }
  // The sparkle: high pings rising and fading, each with a faint inharmonic shimmer.
  constexpr float kAt[] = {0.07f, 0.12f, 0.18f, 0.25f, 0.31f};
  constexpr float kHz[] = {2637.0f, 3136.0f, 3951.0f, 3520.0f, 4186.0f};
  for (int k = 0; k < 5; ++k) {
    std::vector<float> ping(samples_for(0.14f));
    Sine tone, shimmer;
    const float level = 0.5f - 0.04f * static_cast<float>(k);
    for (std::size_t i = 0; i < ping.size(); ++i) {
      const float t = time_of(i);
      ping[i] = level * strike(t, 0.002f, 0.035f) *
                (tone.next(kHz[k]) + 0.3f * shimmer.next(kHz[k] * 1.5f));
    }
    synth::add_at(s, ping, kAt[k]);
  }
  return finish("AccessoryPop", std::move(s), 0.85f, 0.0005f, 0.04f);
}

// A struck bell: a few inharmonic partials, the higher ones dying first.
std::vector<float> bell(float hz, float length) {
  constexpr float kRatio[] = {1.0f, 2.0f, 2.76f, 5.4f};
  constexpr float kLevel[] = {1.0f, 0.5f, 0.35f, 0.2f};
  constexpr float kDecay[] = {0.28f, 0.18f, 0.12f, 0.07f};
  std::vector<float> part(samples_for(length));
  Sine partial[4];
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    float v = 0.0f;
    for (int k = 0; k < 4; ++k)
      v += kLevel[k] * strike(t, 0.002f, kDecay[k]) * partial[k].next(hz * kRatio[k]);
    part[i] = v;
  }
  return part;
}

std::shared_ptr<AudioClip> make_cash_register_chime() {
  const float length = 0.70f;
  std::vector<float> s(samples_for(length));
  // The drawer: a rattle of noise and a low thunk, then two bells.
  {
    std::vector<float> drawer(samples_for(0.06f));
    Noise noise(0xCA54u);
    Biquad rattle(Kind::BandPass, 3000.0f, 1.5f);
    Sine thunk;
    for (std::size_t i = 0; i < drawer.size(); ++i) {
      const float t = time_of(i);
      drawer[i] = rattle.process(noise.next()) * strike(t, 0.001f, 0.012f) +
                  0.5f * thunk.next(140.0f) * strike(t, 0.002f, 0.03f);
    }
    synth::add_at(s, drawer, 0.0f);
  }
  synth::add_at(s, bell(1568.0f, length), 0.035f);
  synth::add_at(s, bell(2093.0f, length), 0.10f);
  return finish("CashRegisterChime", std::move(s), 0.85f, 0.0005f, 0.06f);
}

// One bark: a buzzy voice through mouth-like resonances, its pitch jumping up then falling.
std::vector<float> bark(float pitch, std::uint32_t seed) {
  std::vector<float> part(samples_for(0.15f));
  Saw voice;
  Noise breath(seed);
  Biquad f1(Kind::BandPass, 750.0f * pitch, 4.0f);
  Biquad f2(Kind::BandPass, 1800.0f * pitch, 5.0f);
  Biquad f3(Kind::BandPass, 2700.0f, 6.0f);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    const float hz =
        t < 0.03f ? 420.0f + 200.0f * (t / 0.03f) : 620.0f - 240.0f * ((t - 0.03f) / 0.12f);
    const float source = 0.8f * voice.next(hz * pitch) + 0.25f * breath.next();
    const float env = t < 0.008f ? t / 0.008f : std::exp(-(t - 0.008f) / 0.05f);
    part[i] = env * (f1.process(source) + 0.7f * f2.process(source) + 0.3f * f3.process(source));
  }
  return part;
}

std::shared_ptr<AudioClip> make_happy_bark() {
  std::vector<float> s(samples_for(0.42f));
  synth::add_at(s, bark(1.0f, 0xBA4Cu), 0.0f);
  synth::add_at(s, bark(1.12f, 0xBA4Du), 0.2f);  // the second one higher: pleased
  return finish("HappyBark", std::move(s), 0.85f, 0.002f, 0.03f);
}

// A brassy note: a sawtooth whose brightness follows its loudness, with a late vibrato.
std::vector<float> brass(float hz, float length) {
  std::vector<float> part(samples_for(length));
  Saw voice;
  Biquad tone(Kind::LowPass, hz * 2.0f, 0.8f);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    float env = t < 0.02f ? t / 0.02f : t < 0.08f ? 1.0f - 0.25f * (t - 0.02f) / 0.06f : 0.75f;
    env *= std::clamp((length - t) / 0.04f, 0.0f, 1.0f);  // release
    const float vibrato = 1.0f + 0.006f * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, t / 0.2f);
    tone.tune(hz * (1.5f + 5.0f * env), 0.8f);
    part[i] = env * tone.process(voice.next(hz * vibrato));
  }
  return part;
}

std::shared_ptr<AudioClip> make_fanfare() {
  struct Note {
    float hz, at, length, level;
  };
  // C5 E5 G5, then a held C major chord topped by C6.
  constexpr Note kNotes[] = {
      {523.25f, 0.00f, 0.13f, 1.0f},  {659.26f, 0.14f, 0.13f, 1.0f}, {783.99f, 0.28f, 0.13f, 1.0f},
      {1046.50f, 0.42f, 0.58f, 1.0f}, {659.26f, 0.42f, 0.58f, 0.5f}, {783.99f, 0.42f, 0.58f, 0.5f},
  };
  std::vector<float> s(samples_for(1.0f));
  for (const Note& n : kNotes) {
    auto note = brass(n.hz, n.length);
    for (float& v : note) v *= n.level;
    synth::add_at(s, note, n.at);
  }
  return finish("Fanfare", std::move(s), 0.85f, 0.002f, 0.08f);
}

std::vector<std::shared_ptr<AudioClip>> make_variants(std::shared_ptr<AudioClip> (*make)(int)) {
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (int v = 0; v < 3; ++v) clips.push_back(make(v));
  return clips;
}

}  // namespace

std::shared_ptr<AudioClip> water_stream() {
  static const auto clip = make_water_stream();
  return clip;
}

std::shared_ptr<AudioClip> foam_stream() {
  static const auto clip = make_foam_stream();
  return clip;
}

std::shared_ptr<AudioClip> fan_whoosh() {
  static const auto clip = make_fan_whoosh();
  return clip;
}

std::shared_ptr<AudioClip> spray_stream() {
  static const auto clip = make_spray_stream();
  return clip;
}

std::shared_ptr<AudioClip> button_click() {
  static const auto clip = make_button_click();
  return clip;
}

std::shared_ptr<AudioClip> coin_chime() {
  static const auto clip = make_coin_chime();
  return clip;
}

std::shared_ptr<AudioClip> shaver_buzz() {
  static const auto clip = make_shaver_buzz();
  return clip;
}

const std::vector<std::shared_ptr<AudioClip>>& water_bursts() {
  static const auto clips = make_variants(make_water_burst);
  return clips;
}

const std::vector<std::shared_ptr<AudioClip>>& foam_bursts() {
  static const auto clips = make_variants(make_foam_burst);
  return clips;
}

std::shared_ptr<AudioClip> spray_hiss() {
  static const auto clip = make_spray_hiss();
  return clip;
}

std::shared_ptr<AudioClip> soft_click() {
  static const auto clip = make_soft_click();
  return clip;
}

std::shared_ptr<AudioClip> switch_click() {
  static const auto clip = make_switch_click();
  return clip;
}

std::shared_ptr<AudioClip> foam_squish() {
  static const auto clip = make_foam_squish();
  return clip;
}

std::shared_ptr<AudioClip> accessory_pop() {
  static const auto clip = make_accessory_pop();
  return clip;
}

std::shared_ptr<AudioClip> cash_register_chime() {
  static const auto clip = make_cash_register_chime();
  return clip;
}

std::shared_ptr<AudioClip> happy_bark() {
  static const auto clip = make_happy_bark();
  return clip;
}

std::shared_ptr<AudioClip> fanfare() {
  static const auto clip = make_fanfare();
  return clip;
}

std::vector<std::shared_ptr<AudioClip>> all_sounds() {
  std::vector<std::shared_ptr<AudioClip>> clips{shaver_buzz()};
  for (const auto& c : water_bursts()) clips.push_back(c);
  for (const auto& c : foam_bursts()) clips.push_back(c);
  for (auto c : {spray_hiss(), soft_click(), switch_click(), foam_squish(), accessory_pop(),
                 cash_register_chime(), happy_bark(), fanfare(), water_stream(), foam_stream(),
                 fan_whoosh(), spray_stream(), button_click(), coin_chime()})
    clips.push_back(std::move(c));
  return clips;
}

}  // namespace salon::content
