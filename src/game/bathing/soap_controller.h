#pragma once
// The soap bar: while the finger is down in the soap station the bar glides over the dog
// under the raised pointer ray, tilting onto its surface, and every foam bubble it touches
// grows to full size. Enough touches foam the rest of the coat and let the station end.

#include <cstdint>
#include <vector>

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

  void Start() override { firstPos = transform().position(); }
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

  [[nodiscard]] int hits() const { return hitCount; }
  [[nodiscard]] bool foamed() const { return isFoamed; }

 private:
  // Grows every bubble not yet full, solid from now on; stops at a missing entry.
  void FoamAll();
  int hitCount = 0;
  bool isFoamed = false;
};

}  // namespace salon
