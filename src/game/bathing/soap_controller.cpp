#include "game/bathing/soap_controller.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/tween.h"

namespace salon {

void SoapController::FixedUpdate() {
  if (StateManager::instance->eState != GameState::Shower) return;
  const pointer::ToolAim aim = pointer::aim_tool(modelLayer, freeShaver);
  if (aim.kind == pointer::ToolAim::Home) {
    if (audio) audio->Stop();
  } else if (aim.kind == pointer::ToolAim::Surface) {
    // Squish after squish for as long as the bar rubs the coat, at the scene's volume (the
    // indexed play would fade it up to full over the spreader's own squish).
    if (audio && !audio->IsPlaying()) audio->Play();
  }
  pointer::follow_aim(game_object(), firstPos, aim);
}

void SoapController::OnTriggerEnter(Collider& other) {
  GameObject& bubble = other.game_object();
  if (!bubble.compare_tag("Bubble")) return;
  // Solid now, so the bar's further passes over it are no new touches.
  other.is_trigger = false;
  TutorialManager::instance->KillTutorial();
  tween::scale(bubble, glm::vec3(1.0f), 0.5f);
  ++hitCount;
  if (!isFoamed) {
    bathing::start_ramp_tween(bathing::body_material(), 1.0f, 1.0f);
    isFoamed = true;
  }
  if (hitCount >= static_cast<int>(bubbles.size()) - kBubblesFoamedForFree) foam_all();
}

namespace {

bool foam_up(GameObject& bubble) {
  const glm::vec3 d = bubble.transform().local_scale() - glm::vec3(1.0f);
  if (glm::dot(d, d) < bathing::kScaleEpsilonSquared) return true;
  auto* collider = bubble.get_component<Collider>();
  if (!collider) return false;  // the next touch tries again from the start
  collider->is_trigger = false;
  tween::scale(bubble, glm::vec3(1.0f), 1.0f);
  return true;
}

}  // namespace

SoapController::SoapController() : foam_all_(foam_up, reveal_done_button) {}

void SoapController::foam_all() { foam_all_.request(*this, bubbles); }

}  // namespace salon
