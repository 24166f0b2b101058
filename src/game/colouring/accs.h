#pragma once
// The dressing station's picker. Every accessory is already placed on the pet, and only the
// picked one is visible; a pick shows it alone and brings out the done button. The operation
// keeps the name ChangeSprayColor because these buttons began as copies of the colour buttons.

#include <vector>

#include "game/services/audio_manager.h"
#include "platform/scene.h"

namespace salon {

class Accs : public ComponentOf<Accs> {
 public:
  std::vector<Ref<GameObject>> AccsList;  // by the index the buttons pass
  Ref<AudioManager> audio;                // clip 0 on each choice

  void ChangeSprayColor(int index);

  bool invoke(std::string_view operation, const OperationArg& arg) override;
};

}  // namespace salon
