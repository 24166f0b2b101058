#pragma once
// The splash: fades its widgets in, holds them for `duration`, fades out and opens the loader.

#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class SplashScreen : public ComponentOf<SplashScreen> {
 public:
  // Seconds the splash stays fully shown; set by the splash scene.
  float duration = 0.0f;

  void Awake() override;
  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void StartGame();
  Ref<GroupFader> canvasGroup;
};

}  // namespace salon
