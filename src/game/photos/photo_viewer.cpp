/*
 * Shows a photo in two steps, first the preview handed in and then the file's own picture once its
 * read lands. Show and Close both advance opened_, and a finished read compares the number it
 * captured with the current one before touching the image.
 */
#include "game/photos/photo_viewer.h"

#include "game/photos/screenshot_handler.h"
#include "game/services/named_operations.h"
#include "platform/files.h"
#include "platform/renderers.h"

namespace salon {

void PhotoViewer::Show(int number, std::shared_ptr<Picture> preview) {
  shown_ = number;
  // Opening one photo gives 1, closing it gives 2 and opening another gives 3, so the first read,
  // still holding 1, is dropped.
  const int opening = ++opened_;
  if (image) image->picture = std::move(preview);
  if (panel) panel->set_active(true);
  if (downloadButton) downloadButton->set_active(static_cast<bool>(download));

  const Ref<PhotoViewer> self = this;
  const rendering::PngLoad limits{ScreenshotHandler::kMaxPhotoSide, 0};
  rendering::load_png_async(
      files::persistent_path(ScreenshotHandler::photo_file_name(number)), limits,
      [self, opening](std::shared_ptr<Texture> texture) {
        // Closed, or another photo opened since: this one is not wanted any more.
        if (!self || self->opened_ != opening || !self->is_open() || !texture || !self->image)
          return;
        const Rect whole{0, 0, static_cast<float>(texture->width()),
                         static_cast<float>(texture->height())};
        self->image->picture =
            std::make_shared<Picture>(std::move(texture), whole, glm::vec2(0.5f, 0.5f));
      });
}

void PhotoViewer::Close() {
  shown_ = -1;
  ++opened_;
  if (panel) panel->set_active(false);
}

void PhotoViewer::Download() {
  // shown_ is -1 before the first Show and after Close, so no file name is made from it then.
  if (shown_ >= 0 && download) download(ScreenshotHandler::photo_file_name(shown_));
}

bool PhotoViewer::is_open() const { return panel && panel->active_in_hierarchy(); }

bool PhotoViewer::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<PhotoViewer> kOperations[] = {
      {"Close", &PhotoViewer::Close},
      {"Download", &PhotoViewer::Download},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
