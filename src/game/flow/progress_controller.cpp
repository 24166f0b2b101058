#include "game/flow/progress_controller.h"

namespace salon {

void ProgressController::ChangeSelected(int index) {
  for (auto& image : products) image->picture = notSelected;
  products.at(static_cast<std::size_t>(index))->picture = selected;
}

}  // namespace salon
