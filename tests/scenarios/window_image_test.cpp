// What a window shows is the game's own image of its screen, the right way up and in its own
// colours, however the frame reaches the window (a GL swap, or on a software GPU the window
// system's image of the window). Checked on a private X server against the game's shot.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/png_codec.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

namespace fs = std::filesystem;

engine::PngImage decoded(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  engine::PngImage image;
  std::string why;
  EXPECT_TRUE(engine::decode_png(bytes, image, {}, why)) << file << ": " << why;
  return image;
}

TEST(WindowImage, TheWindowShowsTheScreenAsTheGameDrewIt) {
  test::TempDir dir;
  const std::string command = std::string("bash '") + SALON_SOURCE_DIR +
                              "/tests/scenarios/window_image.sh' '" + SALON_BINARY + "' '" +
                              dir.path().string() + "' 2>&1";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << test::read_text(dir / "game.log") << test::read_text(dir / "xvfb.log");
  const engine::PngImage shot = decoded(dir / "shot.png");
  const engine::PngImage window = decoded(dir / "window.png");
  ASSERT_EQ(window.width, shot.width);
  ASSERT_EQ(window.height, shot.height);
  ASSERT_GT(shot.height, 120);
  // The menu's top rows hold its title and buttons over the wall, which stand still; below them
  // the pet moves between the shot and the grab. Rows are bottom-up in both.
  const int top_rows = shot.height / 4;
  int differing = 0, pixels = 0;
  for (int y = shot.height - top_rows; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x, ++pixels) {
      const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(shot.rgba[at + c] - window.rgba[at + c]) > 8) {
          ++differing;
          break;
        }
    }
  EXPECT_LT(differing, pixels / 100) << differing << " of the top " << pixels << " pixels differ";
}

}  // namespace
}  // namespace salon
