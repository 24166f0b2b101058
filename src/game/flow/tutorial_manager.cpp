#include "game/flow/tutorial_manager.h"

#include "game/services/game_manager.h"
#include "game/services/named_operations.h"
#include "platform/tween.h"

namespace salon {
namespace {

bool tutorial_level() { return GameManager::instance->isTutorial; }

}  // namespace

void TutorialManager::Start() {
  button_scale_ = Button->transform().local_scale();
  KillTutorial();
  MenuTutorial();
  handSprayPosFirst = hand->transform().position();
}

void TutorialManager::KillTutorial() {
  if (accText) accText->game_object().set_active(false);
  if (tutorialText) tutorialText->game_object().set_active(false);
  handInfinity->stop();
  handInfinity->game_object().set_active(false);
  hand->set_active(false);
  infinty->set_active(false);
  holdanim->game_object().set_active(false);
  holdanim->stop();
  tween::kill(*hand);  // the hand is left wherever its tween had got to
}

void TutorialManager::MenuTutorial() {
  if (!tutorial_level()) return;
  // Every menu visit calls this: the earlier pulse goes, and the new one starts from the
  // button's own scale, so pulses never pile up or drift. It outlives the menu otherwise.
  tween::kill(*Button);
  Button->transform().set_local_scale(button_scale_);
  tween::scale(*Button, glm::vec3(0.8f), 1.0f).set_loops(-1);
}

void TutorialManager::show_hand_over_pet() {
  if (!tutorial_level()) return;
  hide_pointing_hand();
  handInfinity->game_object().set_active(true);
  handInfinity->play();
}

void TutorialManager::hide_swipe_hand() {
  handInfinity->stop();
  handInfinity->game_object().set_active(false);
}

void TutorialManager::hide_pointing_hand() {
  hand->set_active(false);
  tween::kill(*hand);
}

void TutorialManager::CutTutorial() { show_hand_over_pet(); }
void TutorialManager::FoamTutorial() { show_hand_over_pet(); }
void TutorialManager::ShowerTutorial() {
  if (!tutorial_level()) return;
  // The water runs only while the nozzle is held: a swipe over the pet would do nothing here.
  if (!nozzle_spot || !foam_spot) return show_hand_over_pet();
  hide_swipe_hand();
  tween::kill(*hand);
  hand->set_active(true);
  hand->transform().set_position(nozzle_spot->transform().position());
  tween::move(*hand, foam_spot->transform().position(), 1.0f).set_loops(-1);
}
void TutorialManager::FanTutorial() { show_hand_over_pet(); }

void TutorialManager::ColorPicker() {
  if (!tutorial_level()) return;
  // One hand at a time: the swipe over the pet beside it read as "stroke the dog".
  hide_swipe_hand();
  hand->set_active(true);
  const glm::vec3 at = spraycolorbutton->transform().position();
  hand->transform().set_position(at);
  tween::move(*hand, at + glm::vec3(10.0f, 0.0f, 0.0f), 1.0f).set_loops(-1).set_id("as");
}

void TutorialManager::SprayTutorial() {
  if (!tutorial_level()) return;
  hide_swipe_hand();
  hand->set_active(true);
  hand->transform().set_position(handSprayPosFirst);
  tween::move(*hand, handSprayPos->transform().position(), 1.0f).set_loops(-1).set_id("sa");
}

void TutorialManager::AccessoriesTutorial() {
  if (!tutorial_level()) return;
  accText->game_object().set_active(true);
  hide_swipe_hand();
  hand->set_active(true);
  tween::move(*hand, acclistpos->transform().position() + glm::vec3(7.0f, -5.0f, 0.0f), 0.0f);
}

void TutorialManager::OnValue() {
  if (!tutorial_level() || isShowed) return;
  isShowed = true;
  KillTutorial();
  SprayTutorial();
}

bool TutorialManager::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<TutorialManager> kOperations[] = {
      {"KillTutorial", &TutorialManager::KillTutorial},
      {"MenuTutorial", &TutorialManager::MenuTutorial},
      {"CutTutorial", &TutorialManager::CutTutorial},
      {"ColorPicker", &TutorialManager::ColorPicker},
      {"SprayTutorial", &TutorialManager::SprayTutorial},
      {"FoamTutorial", &TutorialManager::FoamTutorial},
      {"ShowerTutorial", &TutorialManager::ShowerTutorial},
      {"FanTutorial", &TutorialManager::FanTutorial},
      {"AccessoriesTutorial", &TutorialManager::AccessoriesTutorial},
      {"OnValue", &TutorialManager::OnValue},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
