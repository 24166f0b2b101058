#include "game/trimming/shaver.h"

#include "game/flow/state_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kPulseSeconds = 0.7f;
constexpr float kHomeSeconds = 1.0f;
constexpr float kGlideSeconds = 0.1f;
constexpr float kFadeOutSeconds = 1.0f;

}  // namespace

void Shaver::Start() {
  firstPos = transform().position();
  alpha = &guide->material();
}

void Shaver::start_guide_pulse() {
  Material& m = *alpha;
  Ref<Material> mat = alpha;
  tween::value_vec4(
      m, [mat] { return mat->color(); }, [mat](glm::vec4 c) { mat->set_color(c); }, firstColor,
      kPulseSeconds)
      .set_ease(tween::Ease::InOutQuad)
      .set_loops(-1)
      .set_id("Color");
}

void Shaver::FixedUpdate() {
  if (StateManager::instance->eState != GameState::Cutting) {
    audio->Stop();
    return;
  }
  if (!isColoring) {
    isColoring = true;
    start_guide_pulse();
  }
  if (!pointer::stroke_held()) {
    audio->Stop(kFadeOutSeconds);
    tween::move(game_object(), firstPos, kHomeSeconds);
    return;
  }
  if (const auto hit = pointer::raised_ray_hit(modelLayer)) {
    if (!audio->IsPlaying()) audio->Play(0);  // even while a turn button holds the tool
    if (isTool) return;
    pointer::glide_onto(game_object(), *hit);
    return;
  }
  if (isTool) return;
  if (const auto hit = pointer::raised_ray_hit(freeShaver))
    tween::move(game_object(), hit->point, kGlideSeconds);
}

}  // namespace salon
