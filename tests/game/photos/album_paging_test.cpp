// The album's pages on a real level: its six slots page through every saved photo, the first
// page as the fill has always been, and a photo opens full screen.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/scenes.h"
#include "engine/input/back_key.h"
#include "game/flow/state_manager.h"
#include "game/photos/album_controller.h"
#include "game/photos/photo_viewer.h"
#include "game/photos/screenshot_handler.h"
#include "platform/renderers.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

// Turns a page and slot into a photo number, so page 2, slot 0 is photo 12. It has to match the
// level's album, and open_album stops if imageList has another size.
constexpr int kSlots = 6;

// Gives each photo its own red value, so a pixel tells which photo a slot shows: photo 0 is 5,
// photo 6 is 65, photo 12 is 125. Numbers up to 25 fit in a byte; 26 would wrap round to 9.
unsigned char shade_of(int number) { return static_cast<unsigned char>(10 * number + 5); }

void write_photo(const std::filesystem::path& dir, int number) {
  Texture t(8, 8, {shade_of(number), 0, 0, 255});
  const auto bytes = rendering::encode_png(t);
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the album can read it.
  std::ofstream(dir / ScreenshotHandler::photo_file_name(number), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class AlbumPagingTest : public test::EngineTest {
 protected:
  // Puts the photos on disk before the level starts, then enters Gallery and waits for the first
  // page. An ASSERT in here returns from this helper only; the calling test still runs on.
  void open_album(int photos) {
    ASSERT_NE(test::install_render_system(*engine), nullptr);
    std::filesystem::create_directories(data_dir);
    for (int n = 0; n < photos; ++n) write_photo(data_dir, n);
    content::register_scenes(engine->scene_list());
    engine->start(content::kFirstLevelScene + 1);
    run_frames(1);
    album = find_object("Album")->get_component<AlbumController>();
    ASSERT_EQ(album->imageList.size(), static_cast<std::size_t>(kSlots));
    scene_picture = album->imageList[0]->picture;  // before the album first shows
    StateManager::instance->UpdateGameState(GameState::Gallery);
    settle();
  }
  // A frame for the album to act, then its thumbnails, read off the main thread.
  void settle() {
    run_frames(1);
    engine->finish_background_work();
  }
  // An object that is missing counts as not shown, so a false result alone does not prove that the
  // name exists.
  static bool shown(std::string_view name) {
    GameObject* o = find_object(name);
    return o && o->active_in_hierarchy();
  }
  // Presses the button directly, without a screen position. The object and its Button must exist,
  // as neither pointer is checked.
  static void click(std::string_view name) { find_object(name)->get_component<Button>()->click(); }
  // What every slot shows: photo page·6 + i while there is one, else the scene's picture.
  void expect_page(int page, int photos) {
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_EQ(album->page(), page);
    for (int i = 0; i < kSlots; ++i) {
      const int number = page * kSlots + i;
      const auto& picture = album->imageList[static_cast<std::size_t>(i)]->picture;
      if (number < photos) {
        EXPECT_EQ(album->photo_in_slot(i), number) << "slot " << i;
        // Stops before the pixel is read when the slot still holds the scene's picture, whose
        // colour says nothing about a photo number.
        ASSERT_NE(picture, scene_picture) << "slot " << i;
        EXPECT_EQ(picture->texture()->pixel(4, 4).x, shade_of(number)) << "slot " << i;
      } else {
        // With 7 photos, page 1 has photo 6 in slot 0, while slots 1 to 5 would be numbers 7 to 11
        // and must answer -1.
        EXPECT_EQ(album->photo_in_slot(i), -1) << "slot " << i;
        EXPECT_EQ(picture, scene_picture) << "slot " << i;
      }
    }
  }

  AlbumController* album = nullptr;
  // Taken from slot 0 but compared by pointer with every empty slot, so the level has to give all
  // six slots the same picture object.
  std::shared_ptr<Picture> scene_picture;
};

// The page count is written by hand rather than worked out from the photos, so the test does not
// repeat the album's own arithmetic. No photos still make one page.
struct PagingCase {
  int photos;
  int pages;
};

void PrintTo(const PagingCase& c, std::ostream* out) { *out << c.photos << " photos"; }

class AlbumPages : public AlbumPagingTest, public ::testing::WithParamInterface<PagingCase> {};

// Walks forward through each page, tries one step too many, then walks back to the first. The
// pages between are checked on the way forward only.
TEST_P(AlbumPages, NextAndPreviousReachEveryPhotoAndShowOnlyWhereThereIsAPage) {
  const auto [photos, pages] = GetParam();
  open_album(photos);
  EXPECT_EQ(album->page_count(), pages);
  EXPECT_EQ(shown("AlbumEmptyText"), photos == 0);
  for (int page = 0; page < pages; ++page) {
    expect_page(page, photos);
    // With 13 photos, page 0 offers only next, page 1 offers both and page 2 only previous.
    EXPECT_EQ(shown("AlbumPrevButton"), page > 0) << page;
    EXPECT_EQ(shown("AlbumNextButton"), page + 1 < pages) << page;
    if (page + 1 < pages) {
      click("AlbumNextButton");
      settle();
    }
  }
  // Called on the album itself, because the next button is hidden on the last page.
  album->NextPage();  // past the last page: nothing changes
  settle();
  expect_page(pages - 1, photos);
  for (int page = pages - 1; page > 0; --page) {
    click("AlbumPrevButton");
    settle();
  }
  expect_page(0, photos);
  EXPECT_FALSE(shown("AlbumPrevButton"));
}

// The counts sit at the edges: an empty album, one exactly full page, the first photo to need a
// second page, and 13 for a middle page with both buttons.
INSTANTIATE_TEST_SUITE_P(Photos, AlbumPages,
                         ::testing::Values(PagingCase{0, 1}, PagingCase{6, 1}, PagingCase{7, 2},
                                           PagingCase{13, 3}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the text
                           // from PrintTo, which has a space, would not do.
                           return std::to_string(info.param.photos) + "Photos";
                         });

TEST_F(AlbumPagingTest, ALatePageLoadDoesNotLandOnThePageTurnedTo) {
  open_album(13);
  click("AlbumNextButton");
  click("AlbumNextButton");  // no frame between: page 2's loads are still in flight
  settle();
  // Page 2 holds only photo 12, in slot 0. A late load from the page skipped over, such as photo 7
  // for slot 1, would show up as a picture where the scene's own belongs.
  expect_page(2, 13);
}

TEST_F(AlbumPagingTest, ATappedPhotoOpensFullScreenAndATapOrBackClosesIt) {
  // Seven photos leave the second page with photo 6 in its first frame and nothing in the others,
  // so one page offers both a filled and an empty frame to tap.
  open_album(7);
  click("AlbumNextButton");
  settle();
  click("AlbumFrame1");  // no photo there: nothing opens
  EXPECT_FALSE(shown("PhotoViewer"));
  click("AlbumFrame0");
  settle();
  ASSERT_TRUE(shown("PhotoViewer"));
  auto* viewer = find_object("PhotoViewer")->get_component<Button>();
  ASSERT_NE(viewer, nullptr);
  const auto& picture = find_object("PhotoViewerImage")->get_component<Image>()->picture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->texture()->pixel(4, 4).x, shade_of(6)) << "the newest photo, number 6";
  EXPECT_FALSE(shown("PhotoDownloadButton")) << "no platform download here";

  engine->system<engine::BackKey>()->press();
  run_frames(1);
  EXPECT_FALSE(shown("PhotoViewer"));
  // The same press must not reach the album behind the viewer as well, which would leave Gallery.
  EXPECT_EQ(StateManager::instance->eState, GameState::Gallery) << "back closed only the photo";

  click("AlbumFrame0");
  // Uses the pointer found before the first close, so closing has to hide the viewer and keep its
  // object alive.
  viewer->click();  // a tap anywhere on it
  EXPECT_FALSE(shown("PhotoViewer"));
}

TEST_F(AlbumPagingTest, WhereThePlatformOffersADownloadTheViewerHandsItThePhotosFile) {
  std::string asked;
  PhotoViewer::download = [&asked](const std::string& file) { asked = file; };
  open_album(2);
  click("AlbumFrame1");
  EXPECT_TRUE(shown("PhotoDownloadButton"));
  click("PhotoDownloadButton");
  // The hook is static and holds a reference to a local. It is cleared before that local goes
  // away, and so that other tests in the process see no download on offer.
  PhotoViewer::download = nullptr;
  EXPECT_EQ(asked, "1 pic.png");
  EXPECT_TRUE(shown("PhotoViewer")) << "downloading does not close the photo";
}

}  // namespace
}  // namespace salon
