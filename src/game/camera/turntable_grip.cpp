#include "game/camera/turntable_grip.h"

#include "game/camera/swipe_detector.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {

void TurntableGrip::OnPointerDown() {
  held_ = true;
  // A turn tween still running would pull against every step of the slider.
  if (GameObject* pet = platform.get()) tween::kill(*pet);
}

void TurntableGrip::Update() {
  // After the UI events: the release frame's drag has already set the value at the finger.
  if (!input::pointer_held()) let_go();
}

void TurntableGrip::OnDisable() { let_go(); }

void TurntableGrip::let_go() {
  if (!held_) return;  // untouched, the pet's heading stays the turn buttons' own
  held_ = false;
  if (Slider* s = slider.get()) s->set_value(0.0f);
  GameObject* pet = platform.get();
  SwipeDetector* turns = SwipeDetector::instance.get();
  // The next turn button step goes on from where the slider left the pet.
  if (pet && turns) turns->rot = pet->transform().euler_angles().y;
}

}  // namespace salon
