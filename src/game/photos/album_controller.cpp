#include "game/photos/album_controller.h"

#include "game/photos/screenshot_handler.h"
#include "platform/files.h"
#include "platform/renderers.h"

namespace salon {

void AlbumController::Start() {
  // Oldest first; the first missing or unreadable photo ends the fill and later slots keep
  // their picture. Loads finish in order, so a slot is filled only after every earlier one.
  const Ref<AlbumController> self = this;
  for (std::size_t i = 0; i < imageList.size(); ++i) {
    const auto path =
        files::persistent_path(ScreenshotHandler::photo_file_name(static_cast<int>(i)));
    if (!files::exists(path)) break;
    rendering::PngLoad limits{ScreenshotHandler::kMaxPhotoSide, thumbnailSize};
    rendering::load_png_async(path, limits, [self, i](std::shared_ptr<Texture> texture) {
      if (!self || self->stopped_) return;
      if (!texture) {
        self->stopped_ = true;
        return;
      }
      const Rect whole{0, 0, static_cast<float>(texture->width()),
                       static_cast<float>(texture->height())};
      if (self->imageList[i])
        self->imageList[i]->picture =
            std::make_shared<Picture>(std::move(texture), whole, glm::vec2(0.5f, 0.5f));
    });
  }
}

}  // namespace salon
