#pragma once
// The station progress strip: a row of icons of which one is marked.

#include <memory>
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class ProgressController : public ComponentOf<ProgressController> {
 public:
  std::shared_ptr<Picture> selected;
  std::shared_ptr<Picture> notSelected;
  std::vector<Ref<Image>> products;  // in station order

  void ChangeSelected(int index);
};

}  // namespace salon
