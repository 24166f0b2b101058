#include "game/photos/screenshot_handler.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/renderers.h"
#include "platform/settings.h"

namespace salon {

void ScreenshotHandler::Awake() {
  instance = this;
  myCamera = game_object().get_component<Camera>();
  SavedPictureCount = settings::get_int("SavedPictureCount", 0);
}

std::shared_ptr<Picture> ScreenshotHandler::CaptureScreen(bool isFinal) {
  std::shared_ptr<Texture> photo = rendering::render_camera(*myCamera, width, height);
  if (!photo) {
    log::error("photo: no renderer is running, so nothing could be photographed");
    photo = std::make_shared<Texture>(width, height, glm::u8vec4(0, 0, 0, 255));
  }
  // The count only moves once its file is safely on disk.
  if (isFinal && save(*photo, SavedPictureCount)) {
    ++SavedPictureCount;
    settings::set_int("SavedPictureCount", SavedPictureCount);
  }
  return std::make_shared<Picture>(photo, Rect{0, 0, static_cast<float>(photo->width()), static_cast<float>(photo->height())},
                                   glm::vec2(0.0f, 0.0f));
}

bool ScreenshotHandler::save(const Texture& photo, int number) const {
  const auto path = files::persistent_path(photo_file_name(number));
  if (files::write_all(path, rendering::encode_png(photo))) return true;
  log::error("photo " + std::to_string(number) + " could not be saved to " + path.string() +
             "; it is shown but not kept, and the next photo takes the same number");
  return false;
}

std::shared_ptr<Picture> ScreenshotHandler::LoadSprite(int number) const {
  const auto bytes = files::read_all(files::persistent_path(photo_file_name(number)));
  if (!bytes) return nullptr;
  auto texture = std::make_shared<Texture>(1, 1);
  if (!rendering::decode_png(*bytes, *texture)) return nullptr;
  return std::make_shared<Picture>(
      texture, Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
      glm::vec2(0.5f, 0.5f));
}

}  // namespace salon
