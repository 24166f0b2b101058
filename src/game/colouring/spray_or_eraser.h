#pragma once
// Behind the colouring station's two tool buttons: it brings out either the spray can or the
// eraser, trades the two buttons' icons, and moves the colour panel up for the can or down for
// the eraser. No flag remembers the choice; whichever tool is showing is the choice.

#include <memory>

#include "game/services/audio_manager.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class SprayOrEraser : public ComponentOf<SprayOrEraser> {
 public:
  Ref<GameObject> spray;
  Ref<GameObject> eraser;
  Ref<Image> spraySelector;   // the spray button's icon
  Ref<Image> EraserSelector;  // the eraser button's icon
  std::shared_ptr<Picture> selectedSpray, unSelectedSpray;
  std::shared_ptr<Picture> selectedEraser, unSelectedEraser;
  Ref<AudioManager> audio;  // clip 0 on each choice

  void SelectSpray();
  void SelectEraser();

  bool invoke(std::string_view operation, const OperationArg& arg) override;
};

}  // namespace salon
