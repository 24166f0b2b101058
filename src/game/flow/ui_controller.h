#pragma once
// The level's screen flow: the handlers of the on-screen buttons, moving on to the next
// grooming station when done is pressed, and the two timed sequences that close trimming and
// dressing.

#include "game/flow/scene_management.h"
#include "platform/particles.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace salon {

class UIController : public ComponentOf<UIController> {
 public:
  static inline Ref<UIController> instance;

  Ref<ParticleEmitter> TransitionParticle;
  Ref<GameObject> doneButtonPos;  // its world x: where the done button rests once shown
  Ref<Text> moneyText;
  Ref<SceneManagement> sceneManagement;

  void Awake() override { instance = this; }

  void StartButton();
  void NewState();
  void GoUpgrade();
  void GoMenu();
  void Gallery();
  void Restart();
  void GoFirst();
  void NextLevel();

  // The trimming-end and dressing-end stagings, made without being started.
  Routine NewStateCorutine();
  Routine Accessories();

  bool invoke(std::string_view operation, const OperationArg& arg) override;
};

}  // namespace salon
