/*
 * Checks how requests for a haptic pulse become counted pulses: however many arrive between two
 * begin_frame() calls, pulse_count() rises by at most one. Some tests call the free function
 * haptics::light_impact(), which works through the object registered in engine::services();
 * another calls an engine::Haptics directly. That service table is shared state, so the fixture
 * fills it before a test and resets it after.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/services.h"
#include "engine/settings/settings_store.h"
#include "platform/haptics.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

class HapticsApi : public ::testing::Test {
 protected:
  void SetUp() override { engine::services().haptics = &haptics_; }
  // Resetting the whole table also drops the settings pointer that a test may have aimed at its
  // own local store.
  void TearDown() override { engine::services() = {}; }
  engine::Haptics haptics_;
};

TEST_F(HapticsApi, AtMostOnePulsePerFrame) {
  // Frames with 0, 3, 1 and 2 requests.
  const int requests[] = {0, 3, 1, 2};
  int expected = 0;
  for (int n : requests) {
    haptics_.begin_frame();
    for (int i = 0; i < n; ++i) haptics::light_impact();
    // The total goes 0, 1, 2, 3 for 0, 3, 1 and 2 requests.
    expected += n > 0;
    EXPECT_EQ(haptics_.pulse_count(), expected);
  }
  EXPECT_EQ(haptics_.pulse_count(), 3);
}

TEST(Haptics, ADeviceRequestWithoutADeviceStillCountsOnePulsePerFrame) {
  // With or without a rumbling device on this machine, pulses count once per frame.
  engine::Haptics haptics(true);
  haptics.begin_frame();
  haptics.light_impact();
  haptics.light_impact();
  haptics.begin_frame();
  haptics.light_impact();
  EXPECT_EQ(haptics.pulse_count(), 2);
}

TEST_F(HapticsApi, ThePlayersSwitchStopsPulsesAtOnceAndLeavesThemOnWhenUnset) {
  test::TempDir dir;
  engine::SettingsStore stored(dir / "settings.json");
  engine::services().settings = &stored;
  // Each row: what is stored under the switch (nothing for -1), and whether a pulse plays.
  const struct {
    int stored;
    bool pulses;
  } rows[] = {{-1, true}, {0, false}, {1, true}, {0, false}, {2, true}};
  int expected = 0;
  for (const auto& row : rows) {
    // The unset row must come first, since no row removes the key again.
    if (row.stored >= 0) stored.set_int(haptics::kEnabledSetting, row.stored);
    haptics_.begin_frame();
    haptics::light_impact();
    expected += row.pulses;
    EXPECT_EQ(haptics_.pulse_count(), expected) << "stored " << row.stored;
  }
}

using HapticsApiDeathTest = HapticsApi;

TEST_F(HapticsApiDeathTest, NoEngineAsserts) {
  engine::services() = {};
  EXPECT_DEATH(haptics::light_impact(), "create an Engine first");
}

}  // namespace
}  // namespace salon
