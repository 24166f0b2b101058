#pragma once
// The soap station's bubble spreader. Stroking the dog lights up the next foam bubbles in its
// list, twenty per frame of 1/60 s at any frame rate, each scaling up from nothing; after the last
// one the station is allowed to end and the spreader turns itself off.

#include <cstdint>
#include <vector>

#include "game/services/frame_pace.h"
#include "platform/scene.h"

namespace salon {

class AudioManager;
class AnimationController;

class ShowerController : public ComponentOf<ShowerController> {
 public:
  static inline Ref<ShowerController> instance;
  static constexpr int kBubblesPerFrame = 20;

  Ref<AudioManager> audio;
  Ref<AnimationController> anim;
  Ref<GameObject> bubble;
  std::uint32_t modelLayer = 0;
  std::vector<Ref<GameObject>> bubbles;

  void Awake() override { instance = this; }
  void Update() override;

  [[nodiscard]] int index() const { return bubbleindex; }

 private:
  int bubbleindex = 0;
  pace::Owed pace_;  // bubbles owed while the stroke is on the dog
};

}  // namespace salon
