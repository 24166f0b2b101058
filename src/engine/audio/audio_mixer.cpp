/*
 * Turns a list of playing voices into mono samples. Starting a sound appends a voice stamped with
 * the current frame; audio() works out how many samples are due and has mix_voices sum the voices
 * into two bus buffers, scale and clamp the result, and drop voices that ended. The chunk then
 * goes to the device, if one is open, and to the tap. Sources are looked up again at each mix, so
 * a voice whose source has gone ends there.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/services.h"

namespace salon::engine {
namespace {
// Must differ from -1, which add_voice stamps when no engine is running; otherwise a direct mix()
// would skip those voices.
constexpr long kHoldNone = -2;  // no voice has this start frame
// A bus gain change ramps over 5 ms: short enough to feel at once, long enough not to click.
constexpr std::size_t kBusRampSamples = AudioClip::kSampleRate / 200;

// Any bus other than Music lands in slot 0, which is where mix_voices applies the effects buffer.
std::size_t bus_index(AudioBus bus) { return bus == AudioBus::Music ? 1 : 0; }
}  // namespace

AudioMixer::AudioMixer(bool use_device) {
  if (use_device) device_ = AudioDevice::open();
}

AudioMixer::~AudioMixer() {
  // Sources outliving the mixer must not reach it through the service table.
  if (services().audio == this) services().audio = nullptr;
}

void AudioMixer::play(const AudioSource& source, std::shared_ptr<AudioClip> clip) {
  SALON_ASSERT(clip, "AudioMixer::play needs a clip; AudioSource::play checks for a missing one");
  const HandleId id = source.handle_id();
  // Only the source's own clip voice is removed; its one-shots play on.
  std::erase_if(voices_, [&](const Voice& v) { return v.own_clip && v.source.id() == id; });
  add_voice(source, std::move(clip), true);
}

void AudioMixer::play_one_shot(const AudioSource& source, std::shared_ptr<AudioClip> clip) {
  SALON_ASSERT(clip, "AudioMixer::play_one_shot needs a clip");
  add_voice(source, std::move(clip), false);
}

void AudioMixer::add_voice(const AudioSource& source, std::shared_ptr<AudioClip> clip,
                           bool own_clip) {
  Engine* engine = Engine::current_or_null();
  Voice voice;
  voice.source = Ref<AudioSource>(source);
  voice.clip = std::move(clip);
  voice.start_frame = engine ? engine->clock().frame_count() : -1;
  voice.own_clip = own_clip;
  voices_.push_back(std::move(voice));
}

void AudioMixer::stop(HandleId source) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source.id() == source; });
}

// The alive check matters because a dead source's voice stays in the list until a mix removes it.
bool AudioMixer::is_playing(HandleId source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.own_clip && v.source.id() == source && v.source.alive();
  });
}

int AudioMixer::live_voice_count() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.source.alive(); }));
}

void AudioMixer::set_bus_gain(AudioBus bus, float gain) {
  // NaN is handled first because std::clamp would let it through.
  buses_[bus_index(bus)].gain = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
}

float AudioMixer::bus_gain(AudioBus bus) const { return buses_[bus_index(bus)].gain; }

void AudioMixer::mix_voice(Voice& voice, std::span<float> effects, std::span<float> music) {
  const AudioSource* source = voice.source.get();
  if (!source) {
    voice.ended = true;
    return;
  }
  const std::span<float> out = source->bus == AudioBus::Music ? music : effects;
  const float gain = source->volume();  // read every mix: volume changes apply live
  const bool loop = voice.own_clip && source->loop;
  const std::span<const float> samples = voice.clip->samples();
  const auto length = static_cast<std::int64_t>(samples.size());

  std::size_t written = 0;
  while (written < out.size()) {
    if (voice.position >= length) {
      if (!loop) break;
      // Without this return the loop would never finish, as each pass would take 0 samples.
      if (length == 0) return;  // an empty looping clip plays silence until stopped
      voice.position = 0;
    }
    // Copies in runs that stop at the clip's end or the buffer's end. A looping 100-sample clip at
    // position 80, filling 50 samples, takes 20, wraps, then takes 30.
    const auto take = static_cast<std::size_t>(std::min<std::int64_t>(
        length - voice.position, static_cast<std::int64_t>(out.size() - written)));
    const float* from = samples.data() + voice.position;
    for (std::size_t k = 0; k < take; ++k) out[written + k] += gain * from[k];
    written += take;
    voice.position += static_cast<std::int64_t>(take);
  }
  // Ends the moment the last sample is mixed, so is_playing() turns false in the next frame.
  if (!loop && voice.position >= length) voice.ended = true;
}

void AudioMixer::set_paused(bool paused) {
  paused_ = paused;
  if (device_) device_->set_paused(paused);
}

void AudioMixer::mix(std::span<float> out) { mix_voices(out, kHoldNone); }

void AudioMixer::add_bus(Bus& bus, std::span<const float> from, std::span<float> out) {
  // A chunk shorter than the ramp squeezes the ramp to fit, so the target gain is reached by the
  // end of any non-empty chunk.
  const std::size_t ramp = std::min(kBusRampSamples, from.size());
  const float start = bus.applied;
  for (std::size_t i = 0; i < from.size(); ++i) {
    // Using i + 1 makes the last ramp step land on the target: a ramp of 4 from 0 to 1 gives 0.25,
    // 0.5, 0.75, 1.
    const float g =
        i < ramp ? start + (bus.gain - start) * static_cast<float>(i + 1) / static_cast<float>(ramp)
                 : bus.gain;
    out[i] += g * from[i];
  }
  // An empty chunk has ramped nothing, so the old gain is kept and the next real chunk still ramps
  // from it.
  if (!from.empty()) bus.applied = bus.gain;
}

void AudioMixer::mix_voices(std::span<float> out, long held_frame, bool paused_only) {
  effects_.assign(out.size(), 0.0f);
  music_.assign(out.size(), 0.0f);
  for (Voice& voice : voices_) {
    if (voice.start_frame == held_frame) continue;
    if (paused_only && voice.source && !voice.source->plays_while_paused) continue;
    mix_voice(voice, effects_, music_);
  }
  std::erase_if(voices_, [](const Voice& v) { return v.ended; });

  std::fill(out.begin(), out.end(), 0.0f);
  add_bus(buses_[0], effects_, out);
  add_bus(buses_[1], music_, out);

  float peak = 0.0f;
  for (float& s : out) {
    s = std::clamp(s, -1.0f, 1.0f);
    peak = std::max(peak, std::abs(s));
  }
  last_peak_ = peak;
}

void AudioMixer::audio(float dt) {
  Engine* engine = Engine::current_or_null();
  // Under a pause panel the clock stands, but its clicks must be heard as they are pressed.
  const Clock* clock = engine ? &engine->clock() : nullptr;
  // A background hold rules the panel case out, and the step falls back to dt.
  const bool pause_panel = clock && clock->frame_held_by(Clock::Hold::Game) &&
                           !clock->frame_held_by(Clock::Hold::Background) &&
                           !clock->held_by(Clock::Hold::Background);
  const float step = pause_panel ? clock->frame_length() : dt;
  // Counting whole samples against the total time keeps rounding from drifting.
  elapsed_seconds_ += static_cast<double>(std::max(step, 0.0f));
  // The count is the rounded total minus what was already mixed. At 2.5 samples a frame the totals
  // round to 3, 5, 8, 10, so the frames mix 3, 2, 3, 2.
  const auto due =
      static_cast<std::int64_t>(std::llround(elapsed_seconds_ * AudioClip::kSampleRate));
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(due - samples_mixed_, 0));
  samples_mixed_ = std::max(due, samples_mixed_);

  scratch_.resize(count);
  mix_voices(scratch_, engine ? engine->clock().frame_count() : kHoldNone, pause_panel);
  // Pausing skips only the queueing; the mix above has already moved the voices on by this step.
  if (device_ && !paused_) device_->queue(scratch_);
  if (tap_) {
    // What a listener hears: nothing while the output is paused, for as long as it lasts.
    if (paused_) std::fill(scratch_.begin(), scratch_.end(), 0.0f);
    tap_(scratch_);
  }
}

}  // namespace salon::engine
