/*
 * Renders the photo camera into a picture that is returned at once and, for a final photo, saves
 * it under a reserved number. The number is picked and put in saving_ first, the render's callback
 * starts the write, and the write's callback frees the number and passes the one actually used to
 * photo_saved. A failure at any of these stages frees the reservation too and leaves the count
 * alone. saving_ is static, so reservations outlive the handler that made them.
 */
#include "game/photos/screenshot_handler.h"

#include <limits>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/renderers.h"
#include "platform/settings.h"

namespace salon {

void ScreenshotHandler::Awake() {
  instance = this;
  myCamera = game_object().get_component<Camera>();
  rendering::expect_camera_renders(width, height);
  SavedPictureCount = settings::get_int("SavedPictureCount", 0);
  if (SavedPictureCount < 0) {
    // Photo numbers have no sign.
    log::warn("SavedPictureCount " + std::to_string(SavedPictureCount) +
              " is negative; photos count from 0");
    SavedPictureCount = 0;
  }
}

std::optional<int> ScreenshotHandler::next_free_number() const {
  for (int n = std::max(SavedPictureCount, 0);; ++n) {
    // Both tests are needed, since a number in flight may have no file yet. With a count of 4,
    // file 4 on disk and 5 being written, the result is 6.
    if (!saving_.contains(n) && !files::exists(files::persistent_path(photo_file_name(n))))
      return n;
    // Tested before the loop's increment, which would overflow at the top of the range.
    if (n == std::numeric_limits<int>::max()) return std::nullopt;
  }
}

std::shared_ptr<Picture> ScreenshotHandler::CaptureScreen(bool isFinal) {
  std::optional<int> number;
  if (isFinal) {
    number = next_free_number();
    if (!number) log::error("photo not saved: every photo number is taken");
  }
  if (number) saving_.insert(*number);
  const Ref<ScreenshotHandler> self = this;
  auto photo = rendering::render_camera_async(
      *myCamera, width, height, [self, number](const Texture* image) {
        if (!number) return;
        if (!image) {
          saving_.erase(*number);
          log::error("photo " + std::to_string(*number) +
                     " not saved: the photo camera's render failed");
          return;
        }
        // Put in place without replacing anything: a file that appeared at this number
        // meanwhile (another program, a copy) keeps it, and the photo takes the next one.
        const auto dir = files::persistent_dir();
        rendering::save_new_png_async(
            *image, dir, *number, photo_file_name, [self, reserved = *number, dir](auto saved) {
              // Frees the number that was reserved, not the one in saved, which may be higher when
              // another file took the reserved place.
              saving_.erase(reserved);
              if (saved) {
                photo_saved(self, *saved);
              } else {
                log::error("photo " + std::to_string(reserved) + " could not be saved in " +
                           dir.string() + "; it is shown but not kept");
              }
            });
      });
  if (!photo) {
    // The panel shows a blank frame; nothing is saved or counted.
    if (number) saving_.erase(*number);
    log::error("photo: no renderer is running, so nothing was photographed or saved");
    photo = std::make_shared<Texture>(width, height, glm::u8vec4(0, 0, 0, 255));
  }
  return std::make_shared<Picture>(
      photo, Rect{0, 0, static_cast<float>(photo->width()), static_cast<float>(photo->height())},
      glm::vec2(0.0f, 0.0f));
}

void ScreenshotHandler::photo_saved(Ref<ScreenshotHandler> handler, int number) {
  // The next photo takes the number after this one; at the top of the range the count stays.
  const int next = number == std::numeric_limits<int>::max() ? number : number + 1;
  // Saves may finish out of order: if 6 lands before 5, the count goes to 7 and the later max(7,
  // 6) keeps it there.
  const int stored = std::max(settings::get_int("SavedPictureCount", 0), next);
  settings::set_int("SavedPictureCount", stored);
  // The stored count has already moved, so it stays right even when the handler is gone with its
  // level.
  if (handler) handler->SavedPictureCount = std::max(handler->SavedPictureCount, stored);
}

std::shared_ptr<Picture> ScreenshotHandler::LoadSprite(int number) const {
  auto texture = rendering::load_png(files::persistent_path(photo_file_name(number)),
                                     rendering::PngLoad{kMaxPhotoSide, 0});
  if (!texture) return nullptr;
  return std::make_shared<Picture>(
      texture,
      Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
      glm::vec2(0.5f, 0.5f));
}

}  // namespace salon
