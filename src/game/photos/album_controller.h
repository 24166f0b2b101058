#pragma once
// The gallery's album: slot i shows photo i, filled once per level from the saved files.

#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class AlbumController : public ComponentOf<AlbumController> {
 public:
  std::vector<Ref<Image>> imageList;

  void Start() override;
};

}  // namespace salon
