#pragma once
// On each turn button: while the button is held (and is the selected control) it steps the
// pet's heading once a frame, and it keeps the shaver from following the finger meanwhile.

#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class Turner : public ComponentOf<Turner>, public PointerHandler {
 public:
  bool isLeft = false;  // set in the scene: true on the left-turn button
  bool isPressed = false;

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnUpdateSelected() override;
};

}  // namespace salon
