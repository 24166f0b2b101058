/*
 * On each physics step in the Cutting state, aims the tool by the raised pointer ray, runs its
 * sound and moves it. Start must come first, since it records the home position and the guide's
 * material used here.
 */
#include "game/trimming/shaver.h"

#include "game/flow/state_manager.h"
#include "game/services/pointer_rays.h"
#include "platform/tween.h"

namespace salon {

void Shaver::Start() {
  firstPos = transform().position();
  alpha = &guide->material();
}

void Shaver::start_guide_pulse() {
  constexpr float kPulseSeconds = 0.7f;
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
    // Never cleared here, so the endless guide pulse is started once, on the first Cutting step.
    isColoring = true;
    start_guide_pulse();
  }
  constexpr float kFadeOutSeconds = 1.0f;
  const pointer::ToolAim aim = pointer::aim_tool(modelLayer, freeShaver);
  if (aim.kind == pointer::ToolAim::Home) {
    audio->Stop(kFadeOutSeconds);
  } else {
    if (aim.kind == pointer::ToolAim::Surface && !audio->IsPlaying()) audio->Play(0);
    // With isTool set the move is skipped while the stroke is held; a Home aim still reaches
    // follow_aim, so the tool returns.
    if (isTool) return;
  }
  pointer::follow_aim(game_object(), firstPos, aim);
}

}  // namespace salon
