#include "content/sounds/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "content/sounds/synth.h"
#include "platform/helper_threads.h"

namespace salon::content {
namespace {

using synth::Biquad;
using synth::kTwoPi;
using synth::samples_for;
using synth::Sine;
using synth::strike;
using synth::time_of;

constexpr int kRest = -1;

float hz_of(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// A mallet note: a sine with a quieter fourth partial that dies first, like a small marimba.
std::vector<float> mallet(int midi, float length) {
  std::vector<float> part(samples_for(length));
  Sine tone, partial;
  const float hz = hz_of(midi);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    part[i] = strike(t, 0.003f, 0.22f) * tone.next(hz) +
              0.25f * strike(t, 0.001f, 0.04f) * partial.next(hz * 4.0f);
  }
  return part;
}

// A soft keyboard chord tone: two slightly detuned sines, slow to fade.
std::vector<float> keys(int midi, float length) {
  std::vector<float> part(samples_for(length));
  Sine a, b, octave;
  const float hz = hz_of(midi);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    const float env = strike(t, 0.02f, 0.6f) * std::clamp((length - t) / 0.05f, 0.0f, 1.0f);
    part[i] = env * (a.next(hz) + b.next(hz * 1.003f) + 0.2f * octave.next(hz * 2.0f));
  }
  return part;
}

// A round plucked bass.
std::vector<float> bass(int midi, float length) {
  std::vector<float> part(samples_for(length));
  Sine tone, second;
  const float hz = hz_of(midi);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const float t = time_of(i);
    const float env = strike(t, 0.005f, 0.3f) * std::clamp((length - t) / 0.03f, 0.0f, 1.0f);
    part[i] = env * (tone.next(hz) + 0.3f * second.next(hz * 2.0f));
  }
  return part;
}

struct Tune {
  const char* name;
  float bpm;
  std::array<std::array<int, 3>, 4> chords;  // one a bar
  std::array<int, 4> roots;                  // the bass, one a bar (played on every beat)
  std::array<int, 32> melody;                // eighth notes, four bars
  float swing;                               // delay of the off-beat eighths, in eighths
};

// Adds part at `at` seconds into a loop `length` long; what rings past the end comes back in
// at the start.
void add_wrapped(std::vector<float>& loop, const std::vector<float>& part, float at) {
  const std::size_t start = samples_for(at);
  for (std::size_t i = 0; i < part.size(); ++i) loop[(start + i) % loop.size()] += part[i];
}

std::vector<float> render(const Tune& tune) {
  const float beat = 60.0f / tune.bpm;
  const float eighth = beat / 2.0f;
  const float bar = 4.0f * beat;
  std::vector<float> loop(samples_for(4.0f * bar), 0.0f);
  for (int b = 0; b < 4; ++b) {
    const float bar_at = static_cast<float>(b) * bar;
    for (int note : tune.chords[static_cast<std::size_t>(b)]) {
      auto tone = keys(note, 2.0f * beat);
      for (float& v : tone) v *= 0.12f;
      add_wrapped(loop, tone, bar_at);
      add_wrapped(loop, tone, bar_at + 2.0f * beat);
    }
    for (int k = 0; k < 4; ++k) {
      auto low = bass(tune.roots[static_cast<std::size_t>(b)], 0.9f * beat);
      for (float& v : low) v *= k % 2 == 0 ? 0.45f : 0.3f;
      add_wrapped(loop, low, bar_at + static_cast<float>(k) * beat);
    }
  }
  for (std::size_t e = 0; e < tune.melody.size(); ++e) {
    if (tune.melody[e] == kRest) continue;
    const float offbeat = e % 2 == 1 ? tune.swing * eighth : 0.0f;
    auto note = mallet(tune.melody[e], 0.9f);
    for (float& v : note) v *= 0.35f;
    add_wrapped(loop, note, static_cast<float>(e) * eighth + offbeat);
  }
  // A gentle top cut keeps the tune behind the effects.
  Biquad warm(Biquad::Kind::LowPass, 3500.0f, 0.7f);
  for (int pass = 0; pass < 2; ++pass)  // the second pass starts with the filter settled
    for (float& v : loop) {
      const float y = warm.process(v);
      if (pass == 1) v = y;
    }
  synth::normalise(loop, 0.7f);
  return loop;
}

// MIDI note numbers: 60 is middle C.
constexpr Tune kMenu{
    "MenuTune",
    96.0f,
    {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}},  // C, Am, F, G
    {{36, 33, 29, 31}},
    {{76, kRest, 72, 74,    76, kRest, 79,    kRest,  //
      76, kRest, 72, kRest, 69, 72,    kRest, kRest,  //
      77, kRest, 76, 74,    72, kRest, 69,    kRest,  //
      74, kRest, 71, 72,    74, kRest, 67,    kRest}},
    0.15f,
};

constexpr Tune kStation{
    "StationTune",
    120.0f,
    {{{55, 59, 62}, {60, 64, 67}, {62, 66, 69}, {60, 64, 67}}},  // G, C, D, C
    {{31, 36, 38, 36}},
    {{79, 81,    83, kRest, 79, kRest, 74, kRest,  //
      76, 79,    84, kRest, 83, 81,    79, kRest,  //
      78, 81,    86, kRest, 84, kRest, 81, 78,     //
      79, kRest, 76, 79,    83, kRest, 81, kRest}},
    0.0f,
};

// The tunes' samples when they were started ahead; a future of std::async waits for its
// thread when it goes, so a run that ends first still ends cleanly.
struct Ahead {
  std::future<std::vector<float>> menu;
  std::future<std::vector<float>> station;
  bool started = false;
};
Ahead& ahead() {
  static Ahead tunes;
  return tunes;
}

std::shared_ptr<AudioClip> clip_of(const Tune& tune, std::future<std::vector<float>>& early) {
  return std::make_shared<AudioClip>(tune.name, early.valid() ? early.get() : render(tune));
}

}  // namespace

void prepare_tunes() {
  Ahead& tunes = ahead();
  if (tunes.started || !helper_threads_allowed()) return;
  tunes.started = true;
  tunes.menu = std::async(std::launch::async, [] { return render(kMenu); });
  tunes.station = std::async(std::launch::async, [] { return render(kStation); });
}

std::shared_ptr<AudioClip> menu_tune() {
  static const auto clip = clip_of(kMenu, ahead().menu);
  return clip;
}

std::shared_ptr<AudioClip> station_tune() {
  static const auto clip = clip_of(kStation, ahead().station);
  return clip;
}

}  // namespace salon::content
