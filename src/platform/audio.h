#pragma once
// Sound: clips of mono samples, and the source component that plays them on its object.
// Sources are 2D (no distance fade). Their timing follows the game clock, so a headless run
// keeps every clip's length exactly even with no audio device.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace salon {

// What a source's sound is counted as: the player turns sound effects and music on and off
// apart.
enum class AudioBus { Effects, Music };

// Mono float samples at 48 kHz. Clips are shared assets: hold them by shared_ptr.
class AudioClip : public Handled {
 public:
  static constexpr int kSampleRate = 48000;

  // Non-finite samples are reported and replaced by silence.
  AudioClip(std::string name, std::vector<float> samples);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] std::span<const float> samples() const { return samples_; }
  [[nodiscard]] std::int64_t sample_count() const {
    return static_cast<std::int64_t>(samples_.size());
  }
  [[nodiscard]] float length_seconds() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(kSampleRate);
  }

 private:
  std::string name_;
  std::vector<float> samples_;
};

// Plays one clip of its own, plus any number of one-shots layered on top. Stops when its
// object becomes inactive or is destroyed.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource&) = default;
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  AudioBus bus = AudioBus::Effects;
  // Heard while a pause panel holds game time (the panels' own clicks, the music), at the
  // frames' own pace; every other source waits where it was until time runs again. The app in the
  // background silences both.
  bool plays_while_paused = false;

  // 0..1 (clamped); applies at once to everything the source is playing, one-shots included.
  void set_volume(float v);
  [[nodiscard]] float volume() const { return volume_; }

  // Plays `clip` from its start, restarting it if it is playing. Ignored while inactive.
  void play();
  // Layers `c` on top of whatever plays, at the source's volume. Ignored while inactive.
  void play_one_shot(std::shared_ptr<AudioClip> c);
  // The clip and every one-shot stop at once.
  void stop();
  // The source's own clip only: true right after play(), false after stop() or once the
  // clip has played through (a looping clip plays until stopped). One-shots do not count.
  [[nodiscard]] bool is_playing() const;

  void OnDisable() override { stop(); }
  void OnDestroy() override { stop(); }
  // Named operations: "Play", "Stop".
  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  float volume_ = 1.0f;
  bool warned_no_clip_ = false;
};

namespace audio {

// The level of a whole bus, 0..1 (clamped), over every source's own volume; 1 at start. A change
// is heard from the next mixed samples, smoothed over a few milliseconds so a mute does not
// click. Sounds keep their timing on a silent bus. Ignored while no mixer runs.
void set_bus_gain(AudioBus bus, float gain);
[[nodiscard]] float bus_gain(AudioBus bus);

}  // namespace audio

}  // namespace salon
