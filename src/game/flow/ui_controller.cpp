/*
 * Steps the level through its states: a done press reads the current state and asks StateManager
 * for the next one. Idle, Shower, Wash and Fan change at once. Cutting and Acc instead start a
 * timed routine that makes the change after its last wait, so the state stays as it was until the
 * staging ends. StateManager::instance and TutorialManager::instance must be set before a button
 * reaches a handler that uses them.
 */
#include "game/flow/ui_controller.h"

#include "game/flow/done_button.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/named_operations.h"
#include "platform/animation.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kDressingEndOffset = 50.0f;

StateManager& states() { return *StateManager::instance; }

}  // namespace

void UIController::StartButton() {
  // The hints end on every press, but only the menu leads on to cutting, so a press in a later
  // state cannot send the level back.
  TutorialManager::instance->KillTutorial();
  if (states().eState == GameState::Menu) states().UpdateGameState(GameState::Cutting);
}

void UIController::NewState() {
  StateManager& sm = states();
  switch (sm.eState) {
    case GameState::Cutting:
      start_routine(*this, NewStateCorutine());
      break;
    case GameState::Idle:
      TutorialManager::instance->KillTutorial();
      sm.UpdateGameState(GameState::Shower);
      break;
    case GameState::Shower:
      sm.UpdateGameState(GameState::Wash);
      break;
    case GameState::Wash:
      sm.UpdateGameState(GameState::Fan);
      break;
    case GameState::Fan:
      sm.UpdateGameState(GameState::Acc);
      break;
    case GameState::Acc: {
      sm.Turner->set_active(false);
      Button& done = *sm.DoneButton;
      // The state stays Acc until Accessories ends three seconds later, and a second press in that
      // time would start the routine again.
      done.interactable = false;
      tween::move_x(done.game_object(), transform().position().x + kDressingEndOffset, 1.0f);
      tween::rotate_to(*sm.Dog, {0, 0, 0}, 1.0f);
      start_routine(*this, Accessories());
      break;
    }
    default:
      break;
  }
}

Routine UIController::NewStateCorutine() {
  StateManager& sm = states();
  park_done_button();
  // Swiping stays off for the whole 2.5 seconds of waits, which covers the 1.4 second turn back to
  // zero rotation and the hiding of the fur at 0.5.
  sm.isSwipeable = false;
  tween::rotate_to(*sm.Dog, {0, 0, 0}, 1.4f);
  co_await Wait{0.5f};
  TransitionParticle->play();
  StateManager::instance->DogWithFur->set_active(false);
  co_await Wait{2.0f};
  StateManager::instance->isSwipeable = true;
  StateManager::instance->UpdateGameState(GameState::Idle);
}

Routine UIController::Accessories() {
  // Lets the one second turn begun in NewState finish before the sound and the happy animation
  // start.
  co_await Wait{1.0f};
  GameObject& dog = *StateManager::instance->Dog;
  dog.get_component<AudioManager>()->Play(0);
  dog.get_component<Animator>()->set_bool("isHappy", true);
  StateManager::instance->DogWithFur->set_active(false);
  co_await Wait{2.0f};
  StateManager::instance->UpdateGameState(GameState::Showroom);
}

void UIController::GoUpgrade() { states().UpdateGameState(GameState::Upgrade); }
void UIController::GoMenu() { states().UpdateGameState(GameState::Menu); }
void UIController::Gallery() { states().UpdateGameState(GameState::Gallery); }
void UIController::Restart() { sceneManagement->RestartLevel(); }
void UIController::GoFirst() { sceneManagement->GoFirst(); }
void UIController::NextLevel() { sceneManagement->NextLevel(); }

bool UIController::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<UIController> kOperations[] = {
      {"StartButton", &UIController::StartButton}, {"NewState", &UIController::NewState},
      {"GoUpgrade", &UIController::GoUpgrade},     {"GoMenu", &UIController::GoMenu},
      {"Gallery", &UIController::Gallery},         {"Restart", &UIController::Restart},
      {"GoFirst", &UIController::GoFirst},         {"NextLevel", &UIController::NextLevel},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
