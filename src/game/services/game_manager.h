#pragma once
// The level's shared switches: the timer every sound player uses and whether this level shows
// the tutorial hints. Also fixes the frame rate.

#include "game/services/main_timer.h"
#include "platform/scene.h"

namespace salon {

class GameManager : public ComponentOf<GameManager> {
 public:
  static inline Ref<GameManager> instance;

  Ref<MainTimer> Timer;
  bool isTutorial = false;

  void Awake() override;
};

}  // namespace salon
