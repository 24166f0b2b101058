// Photos: the before and after captures through the photo camera, the numbered files and the
// album. These run the real renderer headless.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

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

// The zero defaults are what a missing or cut-off file reports, and they fail the size checks.
struct PngHeader {
  int width = 0, height = 0, bit_depth = 0, colour_type = 0;
};

// Reads the header at fixed offsets instead of using the game's decoder. A PNG starts with an
// 8-byte signature, then the first chunk's length and type at 4 bytes each, so width is at 16,
// height at 20, bit depth at 24 and colour type at 25. That takes 26 bytes.
PngHeader read_header(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 26) return {};
  // PNG numbers have the high byte first: 00 00 04 00 is 4 << 8, or 1024.
  auto be32 = [&](std::size_t at) {
    return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
  };
  return {be32(16), be32(20), b[24], b[25]};
}

void write_photo(const std::filesystem::path& dir, int number, glm::u8vec4 colour) {
  Texture t(8, 8, colour);
  const auto bytes = rendering::encode_png(t);
  std::ofstream(dir / pinned_name(number), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class PhotoTest : public test::LevelTest {
 protected:
  // The renderer goes in before the level starts, since the level takes its before photo on the
  // way into the menu.
  void start() {
    ASSERT_NE(test::install_render_system(*engine), nullptr);
    start_level(true);
    // Frame the pet from in front.
    level.states->PhotoCamera->transform().set_local_position({0.0f, 0.2f, -2.5f});
  }
  std::filesystem::path photo(int n) const { return data_dir / pinned_name(n); }
};

// Checks the file through its raw header and the picture on the panel through its pixels, so the
// saved and the shown photo are each tested on their own.
TEST_F(PhotoTest, TheShowroomSavesPhotoZeroOfThePhotoCamerasViewAndCountsIt) {
  start();
  EXPECT_EQ(level.photos->SavedPictureCount, 0);
  EXPECT_FALSE(std::filesystem::exists(photo(0))) << "the menu's photo stays in memory";
  level.states->UpdateGameState(GameState::Showroom);
  engine->finish_background_work();
  const PngHeader h = read_header(photo(0));
  EXPECT_EQ(h.width, 1024);
  EXPECT_EQ(h.height, 1024);
  EXPECT_EQ(h.bit_depth, 8);
  EXPECT_EQ(h.colour_type, 6) << "RGBA";
  EXPECT_EQ(level.photos->SavedPictureCount, 1);
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 1);

  auto after = level.panel->after->picture;
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->texture()->width(), 1024) << "the photo camera's size, not the screen's";
  EXPECT_EQ(after->pivot(), glm::vec2(0.0f, 0.0f));
  // The pet fills the middle of the frame; the corners show the background.
  EXPECT_NE(after->texture()->pixel(512, 512), after->texture()->pixel(2, 2));
  EXPECT_EQ(after->texture()->pixel(512, 512).w, 255);
}

TEST_F(PhotoTest, ReturningToTheMenuTakesANewBeforePhotoAndWritesNothing) {
  start();
  // Keeping this shared pointer holds the old picture alive, so a new one cannot get the same
  // address and pass for it.
  auto first = level.panel->before->picture;
  // Leaves the menu first, so that going back is a change of state and takes a photo.
  level.states->UpdateGameState(GameState::Upgrade);
  level.states->UpdateGameState(GameState::Menu);
  engine->finish_background_work();
  EXPECT_NE(level.panel->before->picture, first);
  EXPECT_FALSE(std::filesystem::exists(photo(0)));
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 0);
}

// Files past a few kilobytes cannot be written while it lives (root ignores permissions, not
// this limit), so the photo fails where the small settings file does not.
class FileSizeLimit {
 public:
  // The limit covers the whole process, so it also holds for photos written on other threads.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error the game can report.
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Lowers only the soft limit. The hard one stays, as a process without privileges could not
    // raise it again in the destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal handler; the other way round, a write in between could
    // still end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }

 private:
  rlimit old_{};
  void (*old_signal_)(int) = nullptr;
};

TEST_F(PhotoTest, AnUnwritablePhotoIsReportedNotCountedAndStillShown) {
  start();
  test::LogCapture log;
  {
    // The block spans the wait as well, because the file is written during it, and ends before the
    // checks so that they run without the limit.
    FileSizeLimit small(4096);
    level.states->UpdateGameState(GameState::Showroom);
    engine->finish_background_work();
  }
  EXPECT_FALSE(std::filesystem::exists(photo(0)));
  EXPECT_GT(log.problems(), 0u);
  EXPECT_EQ(level.photos->SavedPictureCount, 0);
  EXPECT_FALSE(settings::has_key("SavedPictureCount"));
  // The panel's picture comes from memory, so a failed write must not take it away.
  EXPECT_NE(level.panel->after->picture, nullptr);
}

struct AlbumCase {
  const char* name;
  // The numbers of the photos to write, which may leave gaps.
  std::vector<int> files;
  int filled;  // slots showing photos, from slot 0
};

void PrintTo(const AlbumCase& c, std::ostream* out) { *out << c.name; }

// Adds the case parameter to the photo fixture, so the plain tests can go on using PhotoTest.
class AlbumTest : public PhotoTest, public ::testing::WithParamInterface<AlbumCase> {};

TEST_P(AlbumTest, TheAlbumShowsTheOldestPhotosUpToTheFirstGap) {
  const AlbumCase& c = GetParam();
  ASSERT_NE(test::install_render_system(*engine), nullptr);
  std::filesystem::create_directories(data_dir);
  // Red is 40 times the number, so photos 0 to 4 give 0 to 160. Number 6 is the last that fits in
  // a byte, at 240.
  for (int n : c.files) write_photo(data_dir, n, {static_cast<unsigned char>(40 * n), 0, 0, 255});
  start_level(true);
  level.states->UpdateGameState(GameState::Gallery);
  run_frames(1);                     // the album starts when first shown
  engine->finish_background_work();  // its thumbnails load off the main thread
  for (int i = 0; i < 3; ++i) {
    auto picture = level.album->imageList[static_cast<std::size_t>(i)]->picture;
    if (i < c.filled) {
      // Needed beside the colour check: photo 0 has a red of 0, which a dark placeholder could
      // also show.
      ASSERT_NE(picture, level.album_placeholder) << i;
      EXPECT_EQ(picture->texture()->pixel(4, 4).x, 40 * i) << "slot " << i << " shows photo " << i;
      // A loaded photo pivots about its centre, unlike a fresh capture, which pivots about its
      // corner.
      EXPECT_EQ(picture->pivot(), glm::vec2(0.5f, 0.5f));
    } else {
      // With files 0 and 2, slot 1 finds no photo 1 and the fill stops, so slot 2 stays empty
      // although photo 2 is on disk.
      EXPECT_EQ(picture, level.album_placeholder) << i;
    }
  }
}

// The filled counts go no higher than 3 because the test looks at the first three slots, even with
// five photos on disk.
INSTANTIATE_TEST_SUITE_P(Fill, AlbumTest,
                         ::testing::Values(AlbumCase{"FivePhotos", {0, 1, 2, 3, 4}, 3},
                                           AlbumCase{"TwoPhotos", {0, 1}, 2},
                                           AlbumCase{"OneMissingInTheMiddle", {0, 2}, 1},
                                           AlbumCase{"None", {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhotoTest, AnUnreadablePhotoFileEndsTheFill) {
  ASSERT_NE(test::install_render_system(*engine), nullptr);
  write_photo(data_dir, 0, {10, 0, 0, 255});
  std::ofstream(photo(1)) << "not a png";
  write_photo(data_dir, 2, {30, 0, 0, 255});
  start_level(true);
  // Asks the handler directly: the broken file gives null, and the photo before it still loads.
  EXPECT_EQ(level.photos->LoadSprite(1), nullptr);
  EXPECT_NE(level.photos->LoadSprite(0), nullptr);
}

}  // namespace
}  // namespace salon
