#pragma once
// The voices of every audio source, advanced by the game clock once per frame (after the
// render). Each frame mixes exactly the samples for the frame's dt, so a clip's timing is the
// same with a device, without one, and in a headless run. With a device the main thread
// queues those samples itself: no audio thread ever touches voices or sources.
//
// A frame's samples cover the time from the previous frame up to this one, so a voice started
// during a frame begins where that frame's samples end: it then sits exactly on the game
// clock, and a clip of length L played at clock t has played through at the frame at t + L.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/frame_system.h"
#include "platform/audio.h"

namespace salon::engine {

class AudioDevice;

class AudioMixer final : public FrameSystem {
 public:
  // use_device false (or SDL's dummy driver, or a device that fails to open): the voices
  // keep time silently.
  explicit AudioMixer(bool use_device);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The source's own clip, from its start; replaces the source's previous clip voice.
  void play(const AudioSource& source, std::shared_ptr<AudioClip> clip);
  // Layered on top; ends at the clip's end.
  void play_one_shot(const AudioSource& source, std::shared_ptr<AudioClip> clip);
  // Ends every voice of the source.
  void stop(HandleId source);
  // Whether the source's own clip voice is live (one-shots do not count).
  [[nodiscard]] bool is_playing(HandleId source) const;

  // Renders the next out.size() samples of every voice into out (overwriting it): the sum
  // of the voices, each at its source's volume and its bus's gain, clamped to [-1, 1]. Voices
  // advance by that many samples; a voice that reaches its clip's end without looping ends; a voice
  // whose source is gone ends.
  void mix(std::span<float> out);

  // Frame step: mixes the samples for dt and queues them when a device is open. Voices
  // started during this frame begin with the next frame's samples. While a pause panel holds
  // the clock, the frame's own length is mixed instead, from the sources that play while
  // paused only: the others keep their places, silent, until game time runs again.
  void audio(float dt) override;

  // A bus's gain (0..1, clamped): the voices on it are scaled by it from the next mix on, the
  // first few milliseconds of that mix ramping from the old gain.
  void set_bus_gain(AudioBus bus, float gain);
  [[nodiscard]] float bus_gain(AudioBus bus) const;

  // Called with each frame step's mixed samples (mono, as queued to the device), whether or
  // not a device is open: what a listener would have heard, on the game clock and the frames
  // under a pause panel (silence while the output is paused). One tap; an empty function
  // removes it. Direct mix() calls do not reach it.
  using Tap = std::function<void(std::span<const float>)>;
  void set_tap(Tap tap) { tap_ = std::move(tap); }

  // Voices whose source is still alive.
  [[nodiscard]] int live_voice_count() const;
  // Largest magnitude in the last mix (0 for an empty one).
  [[nodiscard]] float last_peak() const { return last_peak_; }
  [[nodiscard]] bool device_open() const { return device_ != nullptr; }
  // The output device stops playing (what it had queued is dropped) and starts again; the
  // voices keep their places, as the game clock does while held.
  void set_paused(bool paused);
  [[nodiscard]] bool paused() const { return paused_; }

 private:
  struct Voice {
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    std::int64_t position = 0;  // next sample to play
    long start_frame = -1;      // the frame it was started in
    bool own_clip = false;      // the source's clip (loops by its flag) rather than a one-shot
    bool ended = false;
  };
  void add_voice(const AudioSource& source, std::shared_ptr<AudioClip> clip, bool own_clip);
  // Mixes every voice except those started in held_frame (and, with paused_only, those whose
  // source waits out a pause).
  void mix_voices(std::span<float> out, long held_frame, bool paused_only = false);
  void mix_voice(Voice& voice, std::span<float> effects, std::span<float> music);

  struct Bus {
    float gain = 1.0f;     // asked for
    float applied = 1.0f;  // where the last mix ended
  };
  // Adds from × the bus's gain into out, ramping from where the last mix left the gain.
  static void add_bus(Bus& bus, std::span<const float> from, std::span<float> out);

  std::vector<Voice> voices_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<float> scratch_;
  std::vector<float> effects_;  // each bus's voices, before the bus's gain
  std::vector<float> music_;
  std::array<Bus, 2> buses_;
  Tap tap_;
  double elapsed_seconds_ = 0.0;  // game time the mixer has accounted for
  std::int64_t samples_mixed_ = 0;
  float last_peak_ = 0.0f;
  bool paused_ = false;
};

}  // namespace salon::engine
