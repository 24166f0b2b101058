#pragma once
// The splash: fades its widgets in, holds them for `duration`, fades out and opens the loader.
// While it shows, the renderer builds its programs a slice a frame, then the work queued ahead
// for the first level runs (platform/preparation.h), and the splash stays up until both are
// done, so the menu's first frames pay for no build.

#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class SplashScreen : public ComponentOf<SplashScreen> {
 public:
  // Seconds the splash stays fully shown; set by the splash scene.
  float duration = 0.0f;

  void Awake() override;
  void Update() override;
  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void StartGame();
  void Leave();
  Ref<GroupFader> canvasGroup;
  bool held_ = false;       // shown for its whole duration
  bool warmed_up_ = false;  // the renderer has built everything
  bool prepared_ = false;   // nothing is left of the work queued ahead
  [[nodiscard]] bool ready() const { return warmed_up_ && prepared_; }
  bool leaving_ = false;
};

}  // namespace salon
