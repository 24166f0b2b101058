#pragma once
// One saved photo over the whole screen, opened from the album. The slot's thumbnail shows at
// once and the full photo replaces it when read; a tap anywhere (or back) closes it.
//
// Where the platform can hand a file to the player (the web build's download), it sets
// `download` and the viewer shows its download button, which passes the photo's file name.
// Elsewhere the photos already lie in the data directory and the button stays hidden.

#include <functional>
#include <memory>
#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class PhotoViewer : public ComponentOf<PhotoViewer> {
 public:
  // Hands photo `file_name` (in the data directory) to the player; empty where no platform
  // offers it.
  static inline std::function<void(const std::string& file_name)> download;

  Ref<GameObject> panel;
  Ref<Image> image;
  Ref<GameObject> downloadButton;

  void Show(int number, std::shared_ptr<Picture> preview);
  void Close();
  void Download();
  [[nodiscard]] bool is_open() const;
  // The photo shown, or -1.
  [[nodiscard]] int shown() const { return shown_; }

  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  int shown_ = -1;
  int opened_ = 0;  // counts openings, so a late read for an earlier one is dropped
};

}  // namespace salon
