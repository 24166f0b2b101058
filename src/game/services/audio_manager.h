#pragma once
// The sound player every sounding object carries: plays its clips by index or at random on the
// audio source of its own object, drops requests that come within `delayBetweenClip` of the
// last accepted one, and fades the volume up on an indexed play and down before a stop.

#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

namespace salon {

class AudioManager : public ComponentOf<AudioManager> {
 public:
  float delayBetweenClip = 0.0f;
  std::vector<std::shared_ptr<AudioClip>> clips;
  bool canPlay = true;

  void Awake() override;

  [[nodiscard]] AudioSource* Source() const { return source.get(); }
  [[nodiscard]] bool IsPlaying() const { return source && source->is_playing(); }

  void Play();
  void Play(int index);
  void Play(int min, int max);
  void PlayOneShot();
  void PlayOneShot(int index);
  void PlayOneShot(int min, int max);
  void Stop();
  void Stop(float duration);

 private:
  enum class Mode { AsClip, OneShot };
  // The gate and the clip start shared by every play request.
  void accept(int index, Mode mode, bool fade_in);
  [[nodiscard]] bool can_accept(int index) const;
  void open_gate() { canPlay = true; }

  Ref<AudioSource> source;
};

}  // namespace salon
