#pragma once
// The gallery's album: slot i shows photo i, filled once per level from the saved files.
// Thumbnails are read and shrunk off the main thread and fill in as they arrive, so opening
// the gallery never stalls a frame.

#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class AlbumController : public ComponentOf<AlbumController> {
 public:
  std::vector<Ref<Image>> imageList;
  // Thumbnails are shrunk until neither side exceeds this (pixels): a slot is smaller.
  int thumbnailSize = 512;

  void Start() override;

 private:
  // Set by the first slot whose photo gave no picture; later slots keep the scene's.
  bool stopped_ = false;
};

}  // namespace salon
