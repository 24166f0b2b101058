#pragma once
// The dressing station's choice: the accessories already sit on the pet, all hidden but the
// chosen one. Each choice shows the chosen one and reveals the done button. The operation is
// called ChangeSprayColor because the buttons were made from the colour buttons.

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
