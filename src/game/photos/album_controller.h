#pragma once
// The gallery's album. Its first page shows the oldest photos, slot i photo i; the next and
// previous buttons page on through every saved photo, a page per slot row-set, so the newest
// are reachable too. With no photo it shows its note instead, and a tap on a filled slot opens
// that photo in the viewer. Photos count from 0 up to the first number without a file.
// Thumbnails are read and shrunk off the main thread and fill in as they arrive, so opening
// the gallery or turning a page never stalls a frame.

#include <memory>
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class PhotoViewer;

class AlbumController : public ComponentOf<AlbumController> {
 public:
  std::vector<Ref<Image>> imageList;
  // Thumbnails are shrunk until neither side exceeds this (pixels): a slot is smaller.
  int thumbnail_size = 512;
  // Paging and viewing; any of them may be left out.
  Ref<GameObject> nextButton;  // shown only when a later page exists
  Ref<GameObject> prevButton;  // shown only past the first page
  Ref<GameObject> emptyNote;   // shown only while there is no photo
  Ref<Text> pageText;          // "page / pages", empty with a single page
  Ref<PhotoViewer> viewer;

  void Start() override;

  void NextPage();
  void PrevPage();
  // Opens the photo the slot shows, if it shows one yet.
  void ShowPhoto(int slot);

  [[nodiscard]] int page() const { return page_; }
  [[nodiscard]] int page_count() const;
  [[nodiscard]] int photo_count() const { return photo_count_; }
  // The number of the photo slot `slot` shows now, or -1 while it keeps its scene picture.
  [[nodiscard]] int photo_in_slot(int slot) const;

  // "NextPage", "PrevPage", "ShowPhoto" (the slot as an int argument).
  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void show_page(int page);
  void load_slot(int showing, std::size_t slot);
  [[nodiscard]] int page_size() const { return static_cast<int>(imageList.size()); }

  std::vector<std::shared_ptr<Picture>> scene_pictures_;  // what each slot showed at first
  std::vector<int> shown_;                                // photo per slot, -1 for none
  int page_ = 0;
  int photo_count_ = 0;
  // Each page shown gets a new number; loads for an earlier one are dropped.
  int showing_ = 0;
};

}  // namespace salon
