// A level played through its menu screens by script, as a player would tap them.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "run_binary.h"
#include "support/analytics_file.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

TEST(LevelFlowRun, TheMenuScreensLeadToTrimmingWithTheirAnalytics) {
  test::TempDir dir;
  const auto script = dir.path() / "menu.txt";
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // binary started below reads a complete script.
  std::ofstream(script) << "until state Menu 5\n"
                           "click UpgradeButton\nexpect state Upgrade\n"
                           "click MenuButton\nexpect state Menu\n"
                           "click GalleryButton\nexpect state Gallery\n"
                           "click MenuButton\nexpect state Menu\n"
                           "click StartButton\nuntil state Cutting 2\n"
                           "expect setting Level 2\n";
  const auto data = dir.path() / "data";
  auto r =
      test::run_salon({"--headless", "--data-dir", data.string(), "--script", script.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const auto events = test::read_analytics_file(data / "analytics.jsonl");
  // The whole list is compared in order, so a missing, repeated or extra event fails too. Coming
  // back to Menu from Upgrade or Gallery must therefore log nothing, and the start button logs a
  // second Level_Start whose parameter is Trimming.
  const std::vector<nlohmann::json> expected = {
      nlohmann::json::parse(R"({"name":"Level_Start","params":{"Level_Start":2}})"),
      nlohmann::json::parse(R"({"name":"Shop_Open","params":{"Shop_Open":2}})"),
      nlohmann::json::parse(R"({"name":"Gallery_Open","params":{"Gallery_Open":2}})"),
      nlohmann::json::parse(R"({"name":"Level_Start","params":{"Trimming":2}})"),
  };
  EXPECT_EQ(events, expected);
}

TEST(LevelFlowRun, AShotIsARealRenderedFrameAtTheScreensSize) {
  struct Case {
    std::string size;
    int width, height;
  } cases[] = {{"1080x1920", 1080, 1920}, {"720x1280", 720, 1280}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    test::TempDir dir;
    const auto script = dir.path() / "shot.txt";
    const auto png = dir.path() / "menu.png";
    std::ofstream(script) << "until state Menu 5\nframes 2\nshot " << png.string() << "\n";
    auto r = test::run_salon({"--headless", "--size", c.size, "--data-dir",
                              (dir.path() / "data").string(), "--script", script.string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::ifstream in(png, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. This must
    // be an ASSERT, since the reads below index up to byte 23 unchecked.
    ASSERT_GT(bytes.size(), 33u);
    // PNG stores integers with the high byte first: 0, 0, 4, 56 gives 4 * 256 + 56 = 1080.
    auto be32 = [&](std::size_t at) {
      return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    // The width follows the signature (8), the chunk length (4) and the chunk type (4), hence
    // offset 16; the height is the next four bytes.
    EXPECT_EQ(be32(16), c.width);
    EXPECT_EQ(be32(20), c.height);
    // A flat or blank picture compresses to almost nothing; a rendered salon does not.
    EXPECT_GT(bytes.size(), 20000u);
  }
}

}  // namespace
}  // namespace salon
