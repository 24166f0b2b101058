/*
 * Press and release only set flags; the turning happens in OnUpdateSelected, which passes one step
 * per call to the shared SwipeDetector while isPressed holds.
 */
#include "game/camera/turner.h"

#include "game/camera/swipe_detector.h"
#include "game/trimming/shaver.h"

namespace salon {

void Turner::OnPointerDown() {
  isPressed = true;
  Shaver::instance->isTool = true;
}

void Turner::OnPointerUp() {
  isPressed = false;
  Shaver::instance->isTool = false;
}

void Turner::OnUpdateSelected() {
  if (!isPressed) return;
  if (isLeft)
    SwipeDetector::instance->TurnLeft();
  else
    SwipeDetector::instance->TurnRight();
}

}  // namespace salon
