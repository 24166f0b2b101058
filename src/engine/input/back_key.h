#pragma once
// The back key (Escape on a desktop, the phone's back button): presses collected as they
// arrive, each seen by the game in exactly one frame. Unlike the pointer it is read while the
// clock is held, since back is how a player leaves a pause screen.

#include "engine/core/frame_system.h"

namespace salon::engine {

class BackKey : public FrameSystem {
 public:
  BackKey();
  ~BackKey() override;

  [[nodiscard]] static BackKey* current();

  void press() { ++waiting_; }
  void begin_frame() override;
  [[nodiscard]] bool pressed() const { return pressed_; }

 private:
  int waiting_ = 0;  // presses not yet seen; one per frame, so two quick presses act twice
  bool pressed_ = false;
  BackKey* previous_ = nullptr;
};

}  // namespace salon::engine
