#pragma once
// Shows which button of a row was chosen last: a ring sits on it and it stands a little larger
// than the others. The colour buttons use it, so the player can see the paint in the can.

#include <vector>

#include "platform/scene.h"

namespace salon {

class ChoiceMarker : public ComponentOf<ChoiceMarker> {
 public:
  static constexpr float kChosenScale = 1.15f;

  std::vector<Ref<GameObject>> choices;  // the row's buttons, by index
  Ref<GameObject> ring;                  // placed on the chosen button
  int chosen = 0;                        // set in the scene: the choice the row starts with

  void Start() override { mark(chosen); }

  // Bound on each button's click with its index.
  void mark(int index);

  bool invoke(std::string_view operation, const OperationArg& arg) override;
};

}  // namespace salon
