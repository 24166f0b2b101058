#pragma once
// Photographs the pet through the camera on this object: a before photo in the menu, kept in
// memory, and an after photo in the showroom, also saved as the next numbered PNG file.
// Rendering, encoding and writing happen off the main thread; the picture fills in within a
// few frames, and the count moves only once its file is safely on disk.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/camera.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class ScreenshotHandler : public ComponentOf<ScreenshotHandler> {
 public:
  static inline Ref<ScreenshotHandler> instance;

  // The photos' side unless a level says otherwise.
  static constexpr int kPhotoSide = 1024;

  Ref<Camera> myCamera;
  int height = kPhotoSide;
  int width = kPhotoSide;
  int depth = 24;
  int SavedPictureCount = 0;

  void Awake() override;

  // What the photo camera sees now; with isFinal also saved as the next free photo number.
  // Without a renderer the picture is blank and nothing is saved.
  [[nodiscard]] std::shared_ptr<Picture> CaptureScreen(bool isFinal);
  // Photo `number` from its file, or null when it is missing, unreadable or larger than a
  // photo can be.
  [[nodiscard]] std::shared_ptr<Picture> LoadSprite(int number) const;

  // "N pic.png", the one name writer and reader share.
  [[nodiscard]] static std::string photo_file_name(int number) {
    return std::to_string(number) + " pic.png";
  }
  // A photo is never larger than this on a side; bigger files are not ours and are refused.
  static constexpr int kMaxPhotoSide = 4096;

 private:
  // The first number at or above SavedPictureCount that no file and no save in flight has,
  // so a reset count never writes over an earlier photo; none when every number is taken.
  [[nodiscard]] std::optional<int> next_free_number() const;
  static void photo_saved(Ref<ScreenshotHandler> handler, int number);

  // Numbers whose files are being written, across levels.
  static inline std::set<int> saving_;
};

}  // namespace salon
