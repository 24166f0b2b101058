#include "game/photos/album_controller.h"

#include "game/photos/screenshot_handler.h"

namespace salon {

void AlbumController::Start() {
  // Oldest first; the first missing photo ends the fill and later slots keep their picture.
  for (std::size_t i = 0; i < imageList.size(); ++i) {
    auto picture = ScreenshotHandler::instance->LoadSprite(static_cast<int>(i));
    if (!picture) break;
    imageList[i]->picture = std::move(picture);
  }
}

}  // namespace salon
