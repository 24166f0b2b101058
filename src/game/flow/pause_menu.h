#pragma once
// What the back key does, screen by screen, and the two panels it can open: in a station the
// pause panel (resume, settings, back to the menu), which holds game time while it shows; on
// the menu a question before the game closes. Back on the shop or the album goes to the menu
// as their own back button does, and back on an open panel or photo closes that first.

#include "platform/scene.h"

namespace salon {

class SettingsPanel;
class PhotoViewer;
class UIController;
class SceneManagement;

class PauseMenu : public ComponentOf<PauseMenu> {
 public:
  Ref<GameObject> pausePanel;
  Ref<GameObject> quitPanel;
  Ref<SettingsPanel> settings;
  Ref<PhotoViewer> photoViewer;
  Ref<UIController> screens;
  Ref<SceneManagement> sceneManagement;

  void Update() override;
  // A pause must not outlive its level: the next one starts with time running.
  void OnDestroy() override;

  void Back();
  void Pause();
  void Resume();
  // Leaves the station for a fresh menu: the level starts again.
  void LeaveToMenu();
  void OpenSettings();
  void AskQuit();
  void Quit();
  void Stay();

  [[nodiscard]] bool paused() const { return paused_; }

  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  bool paused_ = false;
};

}  // namespace salon
