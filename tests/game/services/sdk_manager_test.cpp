// Analytics events: the fixed names, the caller's key and the level value.

#include "game/services/sdk_manager.h"

#include <gtest/gtest.h>

#include "engine/analytics/analytics_client.h"
#include "support/analytics_file.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Sends events through SdkManager's static calls and reads them back from the analytics file in
// the test's data directory, one JSON line per event in the order sent.
class SdkManagerTest : public test::EngineTest {};

TEST_F(SdkManagerTest, EachOperationReportsItsEventWithAFreshOneEntryMap) {
  // Sent twice to show that the parameters start afresh: a map kept between calls could carry old
  // entries into later lines.
  SdkManager::SendLevelEvent("Trimming", 2);
  SdkManager::SendLevelEvent("Trimming", 2);
  // Here, as for the gallery, the caller's key is both the event's name and its parameter; level
  // starts and the shop have fixed names.
  SdkManager::SendLevelEndEvent("Level_Finish", 3);
  SdkManager::SendShopEvents("Furniture", 0);
  SdkManager::SendGalleryEvents("Gallery_Open", 6);
  SdkManager::SendEvent("Custom");
  SdkManager::SendEventsBuffer();
  const auto lines = test::read_lines(data_dir / "analytics.jsonl");
  const std::vector<std::string> expected = {
      R"({"name":"Level_Start","params":{"Trimming":2}})",
      R"({"name":"Level_Start","params":{"Trimming":2}})",
      R"({"name":"Level_Finish","params":{"Level_Finish":3}})",
      R"({"name":"Shop_Open","params":{"Furniture":0}})",
      R"({"name":"Gallery_Open","params":{"Gallery_Open":6}})",
      R"({"name":"Custom"})",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace salon
