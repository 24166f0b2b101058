#pragma once
// The settings panel: sound, music and haptics, each a button that flips its stored switch and
// shows where it stands. Opened from the menu's gear and from the pause panel; it covers the
// screen, so nothing under it takes a press.

#include <array>
#include <memory>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class SettingsPanel : public ComponentOf<SettingsPanel> {
 public:
  enum Switch { Sound, Music, Haptics };

  // What one switch shows: its plate takes the on or off picture, its text "ON" or "OFF".
  struct Toggle {
    Ref<Image> plate;
    Ref<Text> state;
  };

  Ref<GameObject> panel;
  std::array<Toggle, 3> toggles;
  std::shared_ptr<Picture> onPicture;
  std::shared_ptr<Picture> offPicture;

  void Start() override { refresh(); }

  void Open();
  void Close();
  void ToggleSound() { flip(Sound); }
  void ToggleMusic() { flip(Music); }
  void ToggleHaptics() { flip(Haptics); }
  [[nodiscard]] bool is_open() const;

  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void flip(Switch which);
  // Every toggle shows its stored switch.
  void refresh();
};

}  // namespace salon
