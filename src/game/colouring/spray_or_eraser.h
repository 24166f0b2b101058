#pragma once
// The switch behind the colouring station's two tool buttons: shows the spray can or the
// eraser, swaps the buttons' icons and slides the colour panel up (spray) or down (eraser).
// The choice lives only in which tool is shown.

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
