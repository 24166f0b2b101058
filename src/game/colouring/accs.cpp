/*
 * A button's binding reaches ChangeSprayColor through invoke, which hides the whole list before
 * showing the picked accessory, so a new pick replaces the last.
 */
#include "game/colouring/accs.h"

#include "game/flow/done_button.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/operation_args.h"

namespace salon {

// The index must lie within AccsList, since at() throws for anything else.
void Accs::ChangeSprayColor(int index) {
  audio->Play(0);
  TutorialManager::instance->KillTutorial();
  for (const auto& accessory : AccsList) accessory->set_active(false);
  AccsList.at(static_cast<std::size_t>(index))->set_active(true);
  reveal_done_button();  // on every choice: the tween simply starts again
}

bool Accs::invoke(std::string_view operation, const OperationArg& arg) {
  if (operation != "ChangeSprayColor") return false;
  ChangeSprayColor(int_arg(arg));
  return true;
}

}  // namespace salon
