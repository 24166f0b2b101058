#include "game/colouring/spray_controller.h"

#include "game/flow/done_button.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/frame_pace.h"
#include "game/services/game_manager.h"
#include "game/services/operation_args.h"
#include "game/services/pointer_rays.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr int kDefaultColor = 2;
constexpr int kColourPanel = 1;  // entry of the state machine's prop groups
constexpr float kGrabDepth = 0.6f;
constexpr float kPanelDrop = 50.0f;
constexpr float kPanelSeconds = 0.5f;
constexpr float kHomeSeconds = 1.0f;
constexpr glm::vec3 kBigBrush{0.5f};
constexpr glm::vec3 kBigEmitter{0.18f};
constexpr glm::vec3 kSmallBrush{0.2f};
constexpr glm::vec3 kSmallEmitter{0.1f, 0.1f, 0.18f};  // the jet keeps its depth

GameObject& colour_panel() {
  return *StateManager::instance->stateProbs.at(static_cast<std::size_t>(kColourPanel));
}

void resize(const std::vector<Ref<ParticleEmitter>>& emitters, glm::vec3 brush, glm::vec3 object) {
  for (const auto& emitter : emitters) {
    GameObject& o = emitter->game_object();
    o.get_component<SphereBrush>()->scale = brush;
    tween::scale(o, object, 0.0f);
  }
}

}  // namespace

void SprayController::Start() {
  ChangeSprayColor(kDefaultColor);
  colorSelectorStartPos = colour_panel().transform().position();
  firstPos = transform().position();
}

void SprayController::ChangeSprayColor(int index) {
  audio->Play(1);
  for (const auto& emitter : sprayList) emitter->game_object().set_active(false);
  TutorialManager& hints = *TutorialManager::instance;
  if (index != kDefaultColor && GameManager::instance->isTutorial && !hints.isShowed) {
    hints.isShowed = true;
    hints.KillTutorial();
    hints.SprayTutorial();
  }
  const auto i = static_cast<std::size_t>(index);
  spray = sprayList.at(i);
  spray->game_object().set_active(true);
  selectedColor = sprayColors.at(i);
  sprayMat->set_color(selectedColor);
}

void SprayController::ChangeSpraySize() {
  audio->Play(1);
  if (SpraySize) {
    brushSize->picture = big;
    resize(sprayList, kBigBrush, kBigEmitter);
    SpraySize = false;
  } else {
    brushSize->picture = small;
    resize(sprayList, kSmallBrush, kSmallEmitter);
    SpraySize = true;
  }
}

void SprayController::Update() {
  const bool pressed = pointer::stroke_pressed();
  const bool held = pointer::stroke_held();
  const bool grabbed = (pressed || held) && pointer::grab_test(game_object());
  if (pressed && grabbed)
    on_grab();
  else if (held && grabbed && grabbed_once_)
    on_hold();
  else if (input::pointer_released())
    on_release();
}

void SprayController::on_grab() {
  // Every release starts a 1 s tween home (a tap on a colour button too); left running, it
  // would pin the can in place under the finger that just took it.
  tween::kill(game_object());
  grabbed_once_ = true;
  TutorialManager::instance->KillTutorial();
  if (!isStateFinish) {
    reveal_done_button();
    isStateFinish = true;
  }
  mZCoord = kGrabDepth;
  mOffset = transform().position() - pointer::mouse_world_pos(mZCoord);
}

void SprayController::on_hold() {
  startTime += pace::tuned_frames_this_frame();
  if (startTime >= holdTime && !isInMatch) {
    spray->play();
    audio->Play(0);
    isInMatch = true;
    GameObject& panel = colour_panel();
    tween::move_y(panel, panel.transform().position().y - kPanelDrop, kPanelSeconds);
  }
  Pos = pointer::mouse_world_pos(mZCoord);
  transform().set_position(Pos + mOffset);
}

void SprayController::on_release() {
  startTime = 0.0f;
  tween::move(colour_panel(), colorSelectorStartPos, kPanelSeconds);
  tween::move(game_object(), firstPos, kHomeSeconds);
  spray->stop();
  // Only a spray's own hiss ends here. Every release passes this way, the one that finishes a
  // tap on a colour or size button too: stopping then would cut that button's click in the
  // frame it starts, and the player would hear nothing.
  if (isInMatch) audio->Stop();
  isInMatch = false;
  selected = nullptr;
}

bool SprayController::invoke(std::string_view operation, const OperationArg& arg) {
  if (operation == "ChangeSprayColor") {
    ChangeSprayColor(int_arg(arg));
    return true;
  }
  if (operation == "ChangeSpraySize") {
    ChangeSpraySize();
    return true;
  }
  return false;
}

}  // namespace salon
