#pragma once
// The soap bar. While the finger is down at the soap station the bar follows the raised
// pointer ray over the dog, leaning onto its surface, and any foam bubble it brushes swells to
// full size. After enough touches the rest of the coat foams up at once and the station may end.

#include <cstdint>
#include <vector>

#include "game/bathing/bubble_sweep.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace salon {

class AudioManager;

class SoapController : public ComponentOf<SoapController> {
 public:
  // Touches needed are the list's size less this.
  static constexpr int kBubblesFoamedForFree = 1000;

  Ref<AudioManager> audio;
  std::uint32_t modelLayer = 0;
  std::uint32_t freeShaver = 0;
  glm::vec3 firstPos{0.0f};
  std::vector<Ref<GameObject>> bubbles;

  SoapController();
  void Start() override { firstPos = transform().position(); }
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

  [[nodiscard]] int hits() const { return hitCount; }
  [[nodiscard]] bool foamed() const { return isFoamed; }

 private:
  // Grows every bubble not yet full, solid from now on; stops at a missing entry or one
  // without a collider. Spread over frames (see BubbleSweep); the done button shows when a
  // pass ends.
  void foam_all();
  int hitCount = 0;
  bool isFoamed = false;
  bathing::BubbleSweep foam_all_;
};

}  // namespace salon
