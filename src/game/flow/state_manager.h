#pragma once
// The spine of a level: the current game state, the one operation that changes it, the
// class-wide state-change listeners, and the scene references that the station set-ups, the
// screen flow and the grooming tools reach through the single instance.

#include <memory>
#include <vector>

#include "game/flow/game_state.h"
#include "game/flow/state_listeners.h"
#include "platform/camera.h"
#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class SwipeDetector;
class ProgressController;
class BeforeAfter;
class AudioManager;

class StateManager : public ComponentOf<StateManager> {
 public:
  static inline Ref<StateManager> instance;
  static inline StateListeners OnGameStateChanged;

  Ref<SkinnedMeshRenderer> dogRig;  // its object also carries the pet's mesh collider
  Ref<SwipeDetector> swipeDetector;
  Ref<Camera> PhotoCamera;
  Ref<GameObject> Turner;
  Ref<GameObject> Dog;
  Ref<GameObject> DogBody;
  Ref<ProgressController> progressController;
  Ref<Button> DoneButton;
  Ref<GameObject> CompButton;
  Ref<GameObject> DogWithFur;
  Ref<GameObject> DogWithoutFur;
  std::vector<Ref<ParticleEmitter>> waterParticles;
  std::vector<Ref<GameObject>> stateProbs;  // prop groups of the screens, by index
  GameState eState = GameState::Menu;
  Ref<BeforeAfter> beforeAfter;
  Ref<GameObject> thinkBallon;
  Ref<GameObject> MoneyBar;
  bool isSwipeable = false;
  Ref<AudioManager> audio;
  Ref<GameObject> eraser;
  Ref<GameObject> Cage;
  Ref<GameObject> GuideLine;
  std::shared_ptr<Material> spriteMat;
  bool isDog = true;  // which photo-camera placement dressing uses; set by the scene

  void Awake() override { instance = this; }
  void Start() override;

  void UpdateGameState(GameState newState);

  // The set-ups, one per state that has one.
  void Menu();
  void Upgrade();
  void Gallery();
  void Cutting();
  void Idle();
  void Shower();
  void Wash();
  void Fan();
  void Acc();
  void ShowRoom();

 private:
  void switch_props(int index);
  void hide_all_props();
  void turn_pet_to(float yaw);
  void run_setup(GameState state);
};

}  // namespace salon
