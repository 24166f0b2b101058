#pragma once
// Photographs the pet through the camera on this object: a before photo in the menu, kept in
// memory, and an after photo in the showroom, also saved as the next numbered PNG file.

#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class ScreenshotHandler : public ComponentOf<ScreenshotHandler> {
 public:
  static inline Ref<ScreenshotHandler> instance;

  Ref<Camera> myCamera;
  int height = 1024;
  int width = 1024;
  int depth = 24;
  int SavedPictureCount = 0;

  void Awake() override;

  // What the photo camera sees now; with isFinal also saved as photo SavedPictureCount.
  [[nodiscard]] std::shared_ptr<Picture> CaptureScreen(bool isFinal);
  // Photo `number` from its file, or null when it is missing or unreadable.
  [[nodiscard]] std::shared_ptr<Picture> LoadSprite(int number) const;

  // "N pic.png", the one name writer and reader share.
  [[nodiscard]] static std::string photo_file_name(int number) { return std::to_string(number) + " pic.png"; }

 private:
  bool save(const Texture& photo, int number) const;
};

}  // namespace salon
