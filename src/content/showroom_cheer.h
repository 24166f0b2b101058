#pragma once
// The showroom's applause: the banner over the before/after card pops in and a shower of
// confetti falls over the screen once, each time the showroom is shown.

#include "platform/scene.h"

namespace salon::content {

class ShowroomCheer : public ComponentOf<ShowroomCheer> {
 public:
  static constexpr float kPop = 0.45f;  // seconds the banner takes to land at its size
  static constexpr float kFall = 3.2f;  // seconds the last piece of confetti takes to fall
  Ref<GameObject> banner;               // scaled in from nothing
  Ref<GameObject> confetti;             // its children are the pieces

  void OnEnable() override;
  void Update() override;

  [[nodiscard]] float elapsed() const { return elapsed_; }

 private:
  void pose(float seconds);
  float elapsed_ = 0.0f;
};

}  // namespace salon::content
