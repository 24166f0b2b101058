#pragma once
// The before/after panel: the menu's photo beside the showroom's.

#include <memory>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class BeforeAfter : public ComponentOf<BeforeAfter> {
 public:
  Ref<Image> before;
  Ref<Image> after;

  void ChangeBefore(std::shared_ptr<Picture> sp) { before->picture = std::move(sp); }
  void CahngeAfter(std::shared_ptr<Picture> sp) { after->picture = std::move(sp); }
};

}  // namespace salon
