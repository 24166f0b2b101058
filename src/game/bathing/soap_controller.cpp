#include "game/bathing/soap_controller.h"

#include "game/bathing/ramp_tween.h"
#include "game/flow/done_button.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kHomeSeconds = 1.0f;
constexpr float kGlideSeconds = 0.1f;

}  // namespace

void SoapController::FixedUpdate() {
  if (StateManager::instance->eState != GameState::Shower) return;
  GameObject& self = game_object();
  if (!pointer::stroke_held()) {
    if (audio) audio->Stop();
    tween::move(self, firstPos, kHomeSeconds);
    return;
  }
  if (const auto hit = pointer::raised_ray_hit(modelLayer)) {
    // Squish after squish for as long as the bar rubs the coat, at the scene's volume (the
    // indexed play would fade it up to full over the spreader's own squish).
    if (audio && !audio->IsPlaying()) audio->Play();
    pointer::glide_onto(self, *hit);  // tilts onto the surface a step's share of the way
    return;
  }
  if (const auto hit = pointer::raised_ray_hit(freeShaver))
    tween::move(self, hit->point, kGlideSeconds);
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
    bathing::StartRampTween(bathing::BodyMaterial(), 1.0f, 1.0f);
    isFoamed = true;
  }
  if (hitCount >= static_cast<int>(bubbles.size()) - kBubblesFoamedForFree) FoamAll();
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

SoapController::SoapController() : foam_all_(foam_up, RevealDoneButton) {}

void SoapController::FoamAll() { foam_all_.request(*this, bubbles); }

}  // namespace salon
