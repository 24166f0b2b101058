/*
 * Runs two things side by side: the fade-in with its hold, which ends in `held_`, and the
 * per-frame work in Update, which ends in ready(). Whichever finishes last starts the fade-out,
 * from StartGame or from Update. The loader scene opens once that fade completes.
 */
#include "game/flow/splash_screen.h"

#include "platform/preparation.h"
#include "platform/renderers.h"
#include "platform/scene_list.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr int kLoaderScene = 1;
// Of each splash frame, what the renderer may spend building, and then what the work done
// ahead for the first level may: the fade stays smooth.
constexpr float kWarmUpMsPerFrame = 8.0f;
constexpr float kPrepareMsPerFrame = 8.0f;

tween::Tween fade(SplashScreen& owner, Ref<GroupFader> fader, float to) {
  // The lambdas hold their own copy of the Ref, since they run after this call has returned, and
  // check it each time.
  return tween::value(
             owner, [fader] { return fader ? fader->alpha : 0.0f; },
             [fader](float a) {
               if (fader) fader->alpha = a;
             },
             to, kFadeSeconds)
      .set_ease(tween::Ease::Linear);
}

}  // namespace

void SplashScreen::Awake() {
  canvasGroup = game_object().get_component<GroupFader>();
  // The hold is counted from the end of the fade-in: with a duration of 2, StartGame comes about
  // 2.5 seconds after Awake.
  fade(*this, canvasGroup, 1.0f).on_complete([this] { call_later(*this, "StartGame", duration); });
}

bool SplashScreen::invoke(std::string_view operation, const OperationArg&) {
  if (operation != "StartGame") return false;
  StartGame();
  return true;
}

void SplashScreen::Update() {
  if (!warmed_up_) {
    warmed_up_ = rendering::warm_up(kWarmUpMsPerFrame);
  } else if (!prepared_) {
    prepared_ = prepare::run(kPrepareMsPerFrame);
  }
  if (held_ && ready() && !leaving_) Leave();
}

void SplashScreen::StartGame() {
  held_ = true;
  if (ready() && !leaving_) Leave();
}

void SplashScreen::Leave() {
  // Set before the fade starts, because Update keeps running during it and would otherwise start
  // another each frame.
  leaving_ = true;
  fade(*this, canvasGroup, 0.0f).on_complete([] { scenes::load(kLoaderScene); });
}

}  // namespace salon
