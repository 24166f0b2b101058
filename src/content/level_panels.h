#pragma once
// The level's panels over everything else: settings, the pause panel, the question before
// quitting and the photo viewer, with the component that opens them on the back key.

#include "platform/scene.h"

namespace salon {
class PauseMenu;
class SettingsPanel;
class PhotoViewer;
class UIController;
}  // namespace salon

namespace salon::content {

struct LevelPanels {
  PauseMenu* pause_menu = nullptr;
  SettingsPanel* settings = nullptr;
  PhotoViewer* photo_viewer = nullptr;
};

// Builds the panels on the canvas, in front of what is there now, the menu's gear that opens
// the settings (onto `menu`) and the stations' pause button (onto `strip`, the progress strip,
// which shows at every station and nowhere else).
LevelPanels build_level_panels(GameObject& canvas, GameObject& menu, GameObject& strip,
                               UIController& screens);

}  // namespace salon::content
