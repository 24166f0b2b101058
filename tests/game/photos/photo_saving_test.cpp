// Saving photos: the number a photo takes, the count that follows the files, what a failed
// render or an odd stored count does, and what the album refuses. Real renderer, real files.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fstream>

#include "engine/render/png_codec.h"
#include "game/support/level_fixture.h"
#include "platform/files.h"
#include "platform/renderers.h"
#include "platform/settings.h"
#include "support/log_capture.h"
#include "support/render_support.h"

namespace salon {
namespace {

// Spelled out here, not asked of the game: the files players keep are named like this.
std::string pinned_name(int n) { return std::to_string(n) + " pic.png"; }

// A missing file reads as an empty vector, not as an error, so comparing it with real contents or
// decoding it fails the test. Stream buffer iterators keep every byte, white space included.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever is at the path, and the file is closed by the time this returns.
void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void write_photo(const std::filesystem::path& dir, int number, int side, glm::u8vec4 colour) {
  write_bytes(dir / pinned_name(number), rendering::encode_png(Texture(side, side, colour)));
}

// Looks for the text anywhere inside each captured message, whatever the message's level.
bool logged(const test::LogCapture& log, std::string_view part) {
  for (const auto& m : log.messages())
    if (m.text.find(part) != std::string::npos) return true;
  return false;
}

class PhotoSavingTest : public test::LevelTest {
 protected:
  // The directory is made here because many tests put photos or settings in place before they call
  // start, when the level is not yet running.
  void SetUp() override {
    LevelTest::SetUp();
    std::filesystem::create_directories(data_dir);
  }
  // Without a renderer the engine has no render system, which is how a test gets a photo that
  // cannot be drawn.
  void start(bool renderer = true) {
    if (renderer) {
      ASSERT_NE(test::install_render_system(*engine), nullptr);
    }
    start_level(true);
  }
  std::filesystem::path photo(int n) const { return data_dir / pinned_name(n); }
  // Entering the showroom takes the photo; the wait lets its file and count be checked straight
  // after the call.
  void showroom() {
    level.states->UpdateGameState(GameState::Showroom);
    engine->finish_background_work();
  }
};

TEST_F(PhotoSavingTest, AResetCountTakesTheFirstFreeNumberAndKeepsEarlierPhotos) {
  // Numbers 0 to 2 are taken while the stored count says 0, so the search has to pass them and
  // settle on 3.
  for (int n = 0; n < 3; ++n)
    write_photo(data_dir, n, 8, {static_cast<unsigned char>(10 * n), 0, 0, 255});
  const auto first = file_bytes(photo(0));
  test::LogCapture log;
  start();  // no settings file: the count reads 0
  EXPECT_FALSE(logged(log, "SavedPictureCount")) << "a count of 0 is nothing to report";
  showroom();
  EXPECT_EQ(file_bytes(photo(0)), first) << "photo 0 written over";
  EXPECT_TRUE(std::filesystem::exists(photo(3)));
  // The count is one past the number just used, so photo 3 gives 4, although only one photo was
  // taken in this run.
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 4);
  EXPECT_EQ(level.photos->SavedPictureCount, 4);
}

TEST_F(PhotoSavingTest, AFileDroppedAtThePhotosNumberWhileItIsWrittenIsKept) {
  start();
  test::LogCapture log;
  // The number is chosen now; the photo is drawn, encoded and put in place on other threads.
  level.states->UpdateGameState(GameState::Showroom);
  // Four bytes that are no PNG: the name being taken is what matters, not whether the file is a
  // readable photo.
  write_bytes(data_dir / "0 pic.png", {'m', 'i', 'n', 'e'});
  engine->finish_background_work();
  EXPECT_EQ(file_bytes(data_dir / "0 pic.png"), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
  Texture t;
  ASSERT_TRUE(engine::decode_png(file_bytes(data_dir / "1 pic.png"), t)) << "moved to 1";
  EXPECT_EQ(t.width(), 1024);
  // Number 0 belongs to the dropped file and the photo used 1, so the next one to try is 2.
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 2) << "the count goes past it";
  EXPECT_EQ(level.photos->SavedPictureCount, 2);
  EXPECT_TRUE(logged(log, "\"1 pic.png\" instead"));
  // Moving to another number is a save that worked, so it must not be listed among the problems.
  EXPECT_TRUE(files::save_problems().empty());
}

TEST_F(PhotoSavingTest, ANegativeStoredCountCountsFromZeroWithAMessage) {
  // Stored before start, because the level reads the count as it starts.
  settings::set_int("SavedPictureCount", -1);
  test::LogCapture log;
  start();
  EXPECT_EQ(level.photos->SavedPictureCount, 0);
  EXPECT_TRUE(logged(log, "SavedPictureCount"));
  showroom();
  EXPECT_TRUE(std::filesystem::exists(photo(0)));
  EXPECT_FALSE(std::filesystem::exists(data_dir / "-1 pic.png"));
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 1);
}

TEST_F(PhotoSavingTest, TheCountStaysAtTheTopOfTheRangeAndNothingIsWrittenOver) {
  // The first photo can still use INT_MAX itself, but one more than that does not fit in an int,
  // so the count has to stay where it is.
  settings::set_int("SavedPictureCount", INT_MAX);
  start();
  showroom();
  EXPECT_TRUE(std::filesystem::exists(photo(INT_MAX)));
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), INT_MAX);
  const auto kept = file_bytes(photo(INT_MAX));
  // Made after the first photo is saved, so the problem it counts comes from the second attempt.
  test::LogCapture log;
  // Leaves the showroom so that entering it again is a change of state and asks for another photo.
  level.states->UpdateGameState(GameState::Menu);
  showroom();
  EXPECT_EQ(file_bytes(photo(INT_MAX)), kept);
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), INT_MAX);
  EXPECT_GT(log.problems(), 0u) << "no number was free, and the player's log says so";
}

TEST_F(PhotoSavingTest, AFailedRenderSavesAndCountsNothingAndSaysSo) {
  test::LogCapture log;
  start(/*renderer=*/false);
  showroom();
  EXPECT_FALSE(std::filesystem::exists(photo(0)));
  // Asks for the key rather than its value, as a stored 0 would read the same as no count at all.
  EXPECT_FALSE(settings::has_key("SavedPictureCount"));
  EXPECT_EQ(level.photos->SavedPictureCount, 0);
  EXPECT_GT(log.problems(), 0u);
}

TEST_F(PhotoSavingTest, PhotosInARowAreWrittenWholeAndTheCountIsNeverAheadOfTheFiles) {
  start();
  // Asks for three photos with no frame and no wait between them, so they are in flight together.
  // The menu in between makes each showroom a new entry.
  for (int i = 0; i < 3; ++i) {
    level.states->UpdateGameState(GameState::Menu);
    level.states->UpdateGameState(GameState::Showroom);
  }
  // Frame by frame: whatever the count says is on disk in full. Bounded in real time, as the
  // photos are drawn and written on other threads.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // If the photos never arrive, the deadline ends the loop and the check of the count after it
  // fails, rather than the test hanging.
  while (settings::get_int("SavedPictureCount", 0) < 3 &&
         std::chrono::steady_clock::now() < deadline) {
    run_frames(1);
    // The count is read before the files, so each file checked is one the count already vouched
    // for.
    const int count = settings::get_int("SavedPictureCount", 0);
    for (int n = 0; n < count; ++n) {
      Texture t;
      // Decodes the file instead of testing that it exists, since a half-written photo exists too.
      ASSERT_TRUE(engine::decode_png(file_bytes(photo(n)), t))
          << "photo " << n << " counted before it was whole";
      EXPECT_EQ(t.width(), 1024);
    }
  }
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 3);
  // Three requests use exactly the numbers 0, 1 and 2, with none skipped.
  EXPECT_FALSE(std::filesystem::exists(photo(3)));
}

TEST_F(PhotoSavingTest, AQuitWhileAPhotoIsInFlightWaitsForItAndStoresTheCount) {
  start();
  level.states->UpdateGameState(GameState::Showroom);
  // Destroys the whole engine, so what follows reads only files on disk and no longer touches the
  // level.
  engine.reset();  // the quit: no frame ran after the photo
  Texture t;
  ASSERT_TRUE(engine::decode_png(file_bytes(photo(0)), t));
  EXPECT_EQ(t.width(), 1024);
  const auto settings_text = file_bytes(data_dir / "settings.json");
  // Matches the text of the file, so it depends on the single space written after the colon.
  EXPECT_NE(
      std::string(settings_text.begin(), settings_text.end()).find("\"SavedPictureCount\": 1"),
      std::string::npos);
}

TEST_F(PhotoSavingTest, TheAlbumRefusesAPictureLargerThanAPhotoNamingTheFile) {
  write_photo(data_dir, 0, 8, {10, 0, 0, 255});
  // One pixel too wide and only one high: this shows that the limit holds for a side and not for
  // the area, and keeps the test image tiny.
  write_bytes(photo(1), rendering::encode_png(Texture(ScreenshotHandler::kMaxPhotoSide + 1, 1)));
  write_photo(data_dir, 2, 8, {30, 0, 0, 255});
  test::LogCapture log;
  start();
  level.states->UpdateGameState(GameState::Gallery);
  run_frames(1);
  engine->finish_background_work();
  EXPECT_NE(level.album->imageList[0]->picture, level.album_placeholder);
  EXPECT_EQ(level.album->imageList[1]->picture, level.album_placeholder)
      << "the big one stays empty";
  // Photo 2 is a good file, yet it is not shown, because the refused photo 1 ends the fill just as
  // a gap would.
  EXPECT_EQ(level.album->imageList[2]->picture, level.album_placeholder) << "the fill ends there";
  EXPECT_TRUE(logged(log, "1 pic.png"));
  // The same refusal holds when the photo is asked for directly, not only through the album.
  EXPECT_EQ(level.photos->LoadSprite(1), nullptr);
}

TEST_F(PhotoSavingTest, TheAlbumShowsThumbnailsNotFullPhotos) {
  write_photo(data_dir, 0, 1024, {200, 100, 50, 255});
  start();
  level.states->UpdateGameState(GameState::Gallery);
  run_frames(1);
  engine->finish_background_work();
  const auto picture = level.album->imageList[0]->picture;
  ASSERT_NE(picture, level.album_placeholder);
  EXPECT_LE(picture->texture()->width(), level.album->thumbnail_size);
  // The source is a single colour, so scaling it down must keep that colour exactly and no
  // tolerance is needed.
  EXPECT_EQ(picture->texture()->pixel(3, 3), glm::u8vec4(200, 100, 50, 255));
}

TEST_F(PhotoSavingTest, TheDecodersWarningNamesTheFile) {
  std::ofstream(photo(0)) << "not a png";
  start();
  // Starts capturing after the level is up, so the message has to come from the load on the next
  // line.
  test::LogCapture log;
  EXPECT_EQ(level.photos->LoadSprite(0), nullptr);
  EXPECT_TRUE(logged(log, "0 pic.png"));
}

}  // namespace
}  // namespace salon
