#pragma once
// The soap station's bubble spreader: while the player strokes the dog it switches on the
// foam bubbles of its list, twenty a frame, each growing in; when the list is used up the
// station may end and the spreader switches itself off.

#include <cstdint>
#include <vector>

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
};

}  // namespace salon
