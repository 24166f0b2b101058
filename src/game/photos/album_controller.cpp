#include "game/photos/album_controller.h"

#include <algorithm>
#include <string>

#include "game/photos/photo_viewer.h"
#include "game/photos/screenshot_handler.h"
#include "platform/files.h"
#include "platform/renderers.h"

namespace salon {
namespace {

bool photo_exists(int number) {
  return files::exists(files::persistent_path(ScreenshotHandler::photo_file_name(number)));
}

}  // namespace

void AlbumController::Start() {
  scene_pictures_.clear();
  for (const auto& slot : imageList) scene_pictures_.push_back(slot ? slot->picture : nullptr);
  // Counted once per level, as the album is filled once: a photo saved later in this level
  // shows from the next one on.
  photo_count_ = 0;
  while (photo_exists(photo_count_)) ++photo_count_;
  show_page(0);
}

int AlbumController::page_count() const {
  if (page_size() == 0 || photo_count_ == 0) return 1;
  return (photo_count_ + page_size() - 1) / page_size();
}

int AlbumController::photo_in_slot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(shown_.size())) return -1;
  return shown_[static_cast<std::size_t>(slot)];
}

void AlbumController::NextPage() {
  if (page_ + 1 < page_count()) show_page(page_ + 1);
}

void AlbumController::PrevPage() {
  if (page_ > 0) show_page(page_ - 1);
}

void AlbumController::ShowPhoto(int slot) {
  const int number = photo_in_slot(slot);
  if (number < 0 || !viewer) return;
  viewer->Show(number, imageList[static_cast<std::size_t>(slot)]->picture);
}

void AlbumController::show_page(int page) {
  page_ = page;
  const int showing = ++showing_;
  shown_.assign(imageList.size(), -1);
  for (std::size_t i = 0; i < imageList.size(); ++i)
    if (imageList[i]) imageList[i]->picture = scene_pictures_[i];

  if (nextButton) nextButton->set_active(page_ + 1 < page_count());
  if (prevButton) prevButton->set_active(page_ > 0);
  if (emptyNote) emptyNote->set_active(photo_count_ == 0);
  if (pageText)
    pageText->text = page_count() > 1
                         ? std::to_string(page_ + 1) + " / " + std::to_string(page_count())
                         : std::string();

  load_slot(showing, 0);
}

void AlbumController::load_slot(int showing, std::size_t slot) {
  // One read at a time, each asked for when the one before has landed: a slot fills only
  // after every earlier one on its page, and a page turned away from wastes at most one read.
  const int number = page_ * page_size() + static_cast<int>(slot);
  if (slot >= imageList.size() || number >= photo_count_) return;
  const Ref<AlbumController> self = this;
  const rendering::PngLoad limits{ScreenshotHandler::kMaxPhotoSide, thumbnail_size};
  rendering::load_png_async(
      files::persistent_path(ScreenshotHandler::photo_file_name(number)), limits,
      [self, showing, slot, number](std::shared_ptr<Texture> texture) {
        if (!self || self->showing_ != showing) return;
        // The first photo that gives no picture ends the page's fill.
        if (!texture) return;
        if (self->imageList[slot]) {
          const Rect whole{0, 0, static_cast<float>(texture->width()),
                           static_cast<float>(texture->height())};
          self->imageList[slot]->picture =
              std::make_shared<Picture>(std::move(texture), whole, glm::vec2(0.5f, 0.5f));
          self->shown_[slot] = number;
        }
        self->load_slot(showing, slot + 1);
      });
}

bool AlbumController::invoke(std::string_view operation, const OperationArg& arg) {
  if (operation == "NextPage") {
    NextPage();
    return true;
  }
  if (operation == "PrevPage") {
    PrevPage();
    return true;
  }
  if (operation == "ShowPhoto") {
    if (const int* slot = std::get_if<int>(&arg)) ShowPhoto(*slot);
    return true;
  }
  return false;
}

}  // namespace salon
