#pragma once
// The tutorial hints of a tutorial level: the pulsing start button, the hand over the pet at
// the grooming stations, the hands at the colour button and the spray, and the hand and text
// at the accessory list. In other levels every hint but KillTutorial does nothing.

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class TutorialManager : public ComponentOf<TutorialManager> {
 public:
  static inline Ref<TutorialManager> instance;

  Ref<Text> tutorialText;
  Ref<Text> accText;
  Ref<SimpleAnimation> handInfinity;
  Ref<GameObject> hand;
  Ref<GameObject> handSprayPos;
  Ref<GameObject> infinty;
  glm::vec3 handSprayPosFirst{0.0f};
  Ref<SimpleAnimation> holdanim;
  Ref<GameObject> acclistpos;
  Ref<GameObject> Button;
  Ref<GameObject> spraycolorbutton;
  bool isShowed = false;

  void Awake() override { instance = this; }
  void Start() override;

  void KillTutorial();
  void MenuTutorial();
  void CutTutorial();
  void ColorPicker();
  void SprayTutorial();
  void FoamTutorial();
  void ShowerTutorial();
  void FanTutorial();
  void AccessoriesTutorial();
  void OnValue();

  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void show_hand_over_pet();

  glm::vec3 buttonScale_{1.0f};  // the start button's scale before any pulse
};

}  // namespace salon
