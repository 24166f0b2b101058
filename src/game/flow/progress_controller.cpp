/*
 * Marks one icon by first resetting the whole row, so whichever icon was marked before needs no
 * remembering.
 */
#include "game/flow/progress_controller.h"

#include "game/services/scene_entry.h"

namespace salon {

void ProgressController::ChangeSelected(int index) {
  for (auto& image : products) image->picture = notSelected;
  scene_entry(products, index, "ProgressController.products")->picture = selected;
}

}  // namespace salon
