#pragma once
// A running tool's steady sound: plays the looping audio source on its object for exactly as
// long as the particle emitter there sprays (the nozzles' jets, the paint can's mist, the
// dryer's air), fading in and out over a few frames so starts and stops do not click. The
// tools switch only their jets on and off; the sound follows without their knowing.

#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace salon {

class EmitterSound : public ComponentOf<EmitterSound> {
 public:
  static constexpr float kFadeSeconds = 0.08f;

  float level = 0.5f;  // the source's volume while the jet runs

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  Ref<ParticleEmitter> emitter;
  Ref<AudioSource> source;
};

}  // namespace salon
