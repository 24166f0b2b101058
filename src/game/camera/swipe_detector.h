#pragma once
// Keeps the heading the pet should face and rotates the pet toward it. Despite the name there
// is no swipe: the turn buttons step the heading while held, and each station's set-up puts it
// back to 0.

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class Camera;

class SwipeDetector : public ComponentOf<SwipeDetector> {
 public:
  static inline Ref<SwipeDetector> instance;

  Ref<RigidBody> rb;  // kept for the scene; nothing reads it
  Ref<GameObject> Dog;
  float rot = 0.0f;   // target heading, degrees about the vertical axis
  float sens = 0.0f;  // set in the scene: degrees per turn call
  bool detectSwipeOnlyAfterRelease = false;
  float SWIPE_THRESHOLD = 20.0f;
  bool isFreeze = false;
  Ref<Scrollbar> colorSelector;
  float colorSelectorValue = 0.0f;
  Ref<Camera> uiCam;

  void Awake() override { instance = this; }
  void Start() override;
  void FixedUpdate() override;

  void TurnLeft();
  void TurnRight();

  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void turn_to_heading();
};

}  // namespace salon
