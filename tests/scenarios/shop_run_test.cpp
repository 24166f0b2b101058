// The shop played by script as a player would: money stored from earlier jobs, purchases by
// tapping the buy buttons, and everything bought still there when the game starts again.

#include <gtest/gtest.h>

#include <fstream>

#include "run_binary.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

test::RunResult run_script(const std::filesystem::path& dir, const std::string& name,
                           const std::string& lines) {
  const auto script = dir / name;
  std::ofstream(script) << lines;
  return test::run_salon({"--headless", "--level", "2", "--data-dir", (dir / "data").string(),
                          "--script", script.string()});
}

TEST(ShopRun, PurchasesSpendTheStoredMoneyEndAtMaxAndSurviveARestart) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  std::ofstream(dir.path() / "data" / "settings.json") << R"({"money": 2000})";

  auto first = run_script(
      dir.path(), "buy.txt",
      "until state Menu 6\n"
      "click UpgradeButton\nexpect state Upgrade\nframes 2\n"
      // Four decorations use up the category: 80 + 200 + 400 + 700.
      "click DecorationBuyButton\nwait 0.6\n"
      "expect setting money 1920\nexpect setting decorationLevelPrice 1\n"
      "expect setting decoLevel 1\nexpect setting levelDecorationCornerPlant 1\n"
      "click DecorationBuyButton\nwait 0.6\n"
      "click DecorationBuyButton\nwait 0.6\n"
      "click DecorationBuyButton\nwait 0.6\n"
      "expect setting money 620\nexpect setting decorationLevelPrice 4\n"
      "expect setting decoLevel 0\n"
      "expect setting levelDecorationCornerPlant 2\nexpect setting levelDecorationWallArt 2\n"
      "expect interactable DecorationBuyButton false\nexpect active DecorationLock true\n"
      // A sofa and a dryer: 100 and 150.
      "click FurnitureBuyButton\nwait 0.6\n"
      "click StationBuyButton\nwait 0.6\n"
      "expect setting money 370\nexpect setting levelFurnitureSofa 1\n"
      "expect setting levelSaloonDryerCorner 1\n"
      // The next station costs 350, the next furniture 250: both still sell.
      "expect interactable StationBuyButton true\nexpect interactable FurnitureBuyButton true\n"
      "click StationBuyButton\nwait 0.6\n"
      "expect setting money 20\nexpect setting levelSaloonGroomingTable 1\n"
      // 20 pays for nothing: every button is locked.
      "expect interactable FurnitureBuyButton false\nexpect active FurnitureLock true\n"
      "expect interactable StationBuyButton false\nexpect active StationLock true\n");
  ASSERT_EQ(first.exit_code, 0) << first.output;

  // The second start reads it all back: the balance, the cursors, the locks and the models.
  auto second = run_script(
      dir.path(), "again.txt",
      "until state Menu 6\n"
      "expect setting money 20\nexpect setting furnitureLevel 1\n"
      "expect setting furnitureLevelPrice 1\nexpect setting saloonLevelPrice 2\n"
      "click UpgradeButton\nexpect state Upgrade\nframes 2\n"
      "expect interactable DecorationBuyButton false\nexpect active DecorationLock true\n"
      "expect interactable FurnitureBuyButton false\n"
      "expect setting levelDecorationWallArt 2\nexpect setting levelFurnitureSofa 1\n");
  ASSERT_EQ(second.exit_code, 0) << second.output;
}

}  // namespace
}  // namespace salon
