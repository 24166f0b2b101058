#pragma once
// Hints for a tutorial level: a pulse on the start button, a hand moving over the pet at the
// stations whose tool follows the finger anywhere, a hand pointing at the colour button and
// then dragging the spray can onto the pet, a hand dragging the water nozzle over the foam (the
// nozzle must be taken first), and a hand with a line of text at the accessory list. One hand
// shows at a time. Outside tutorial levels every hint but KillTutorial returns at once.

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
  // Where the rinse hint's hand takes the water nozzle, and the foam it drags it onto. Left
  // unset, the rinse hint is the hand over the pet like the other stations'.
  Ref<GameObject> nozzle_spot;
  Ref<GameObject> foam_spot;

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
  void hide_swipe_hand();
  void hide_pointing_hand();

  glm::vec3 button_scale_{1.0f};  // the start button's scale before any pulse
};

}  // namespace salon
