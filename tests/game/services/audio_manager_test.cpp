// The sound player: its gate, its clip choice and its volume fades.

#include "game/services/audio_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "game/services/game_manager.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Plays constant-valued test clips through an AudioManager in a running scene and checks which
// clip is set, whether it sounds and how loud it is. An accepted play closes the gate and queues
// its reopening on the MainTimer that GameManager holds, so the fixture sets up both. Tests
// therefore let game time pass between plays, or stay within the gap on purpose to see a request
// dropped.
std::shared_ptr<AudioClip> tone(const std::string& name, float seconds) {
  return std::make_shared<AudioClip>(
      name, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.25f));
}

class AudioManagerTest : public test::EngineTest {
 protected:
  AudioManager* player = nullptr;
  AudioSource* source = nullptr;
  MainTimer* timer = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      auto& managers = create_object("Managers");
      timer = &managers.add_component<MainTimer>();
      managers.add_component<GameManager>().Timer = timer;
      auto& o = create_object("Sounding");
      source = &o.add_component<AudioSource>();
      player = &o.add_component<AudioManager>();
      // Waits of 0.55 s or more below are chosen to outlast this gap. The clips last 3 s, longer
      // than any fade here, so silence after a fade is not just a clip that ran out.
      player->delayBetweenClip = 0.5f;
      player->clips = {tone("zero", 3.0f), tone("one", 3.0f), tone("two", 3.0f)};
    });
    run_frames(1);
  }
  // Names the clip set on the source, whether it is sounding or not.
  std::string playing_clip() const { return source->clip ? source->clip->name() : ""; }
};

TEST_F(AudioManagerTest, TheGateDropsRequestsWithinTheGapAndReopensAfterIt) {
  player->Play(1);
  EXPECT_EQ(playing_clip(), "one");
  EXPECT_FALSE(player->canPlay);
  run_until(now() + 0.2f);
  player->Play(2);  // dropped: no clip change, no new timer entry
  EXPECT_EQ(playing_clip(), "one");
  EXPECT_EQ(timer->pending_count(), 1u);
  // 0.2 + 0.4 = 0.6 s since the first play, past the 0.5 s gap.
  run_until(now() + 0.4f);
  EXPECT_TRUE(player->canPlay);
  player->Play(2);
  EXPECT_EQ(playing_clip(), "two");
}

TEST_F(AudioManagerTest, ARequestDroppedAtTheGateLeavesTheVolumeAlone) {
  player->Play();  // no fade of its own; closes the gate
  ASSERT_FALSE(player->canPlay);
  source->set_volume(0.3f);
  player->Play(2);  // a fading request, dropped
  // Had the dropped request started its fade, the volume would have left 0.3 by now.
  run_until(now() + 0.3f);
  EXPECT_FLOAT_EQ(source->volume(), 0.3f);
}

TEST_F(AudioManagerTest, AnEmptyClipListDropsEverythingAndLeavesTheGateOpen) {
  player->clips.clear();
  player->Play();
  player->Play(0);
  player->PlayOneShot(0, 3);
  EXPECT_TRUE(player->canPlay);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(timer->pending_count(), 0u);
}

TEST_F(AudioManagerTest, IndexedPlayFadesTheVolumeUpAndStopWithDurationFadesItOut) {
  player->Play(0);
  ASSERT_TRUE(player->IsPlaying());
  player->Stop(1.0f);
  run_until(now() + 1.1f);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  EXPECT_FALSE(player->IsPlaying());

  player->Play();  // an unindexed play keeps the volume where the fade left it
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  // Lets the gate reopen; otherwise the next play would be dropped.
  run_until(now() + 0.6f);
  player->Play(0);  // starts silent and comes up to full over 1 s
  run_until(now() + 0.5f);
  EXPECT_GT(source->volume(), 0.2f);
  EXPECT_LT(source->volume(), 1.0f);
  run_until(now() + 0.6f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
}

TEST_F(AudioManagerTest, AFadeOutUnderWayStopsAClipStartedAfterIt) {
  player->Play(0);
  player->Stop(1.0f);
  // 0.55 s is past the gate's 0.5 s but before the fade's end at 1 s, so the new clip is accepted
  // while the fade still runs. The wait below reaches 1.15 s.
  run_until(now() + 0.55f);
  player->Play(1);
  ASSERT_EQ(playing_clip(), "one");
  run_until(now() + 0.6f);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AudioManagerTest, StopsOnANonPlayingEmitterDoNothing) {
  player->Stop();
  player->Stop(1.0f);
  run_frames(3);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  EXPECT_TRUE(player->canPlay);
}

TEST_F(AudioManagerTest, RangesNeverYieldTheirMaxAndOneShotsLeaveTheClipAlone) {
  for (int i = 0; i < 20; ++i) {
    // From 2 up to but not including 3 leaves only index 2; the repeats would catch a random pick
    // that sometimes took 3.
    player->Play(2, 3);
    EXPECT_EQ(playing_clip(), "two");
    run_until(now() + 0.6f);
  }
  source->stop();
  // The last wait reopened the gate, so the one-shot is accepted and closes it again.
  player->PlayOneShot(0);
  EXPECT_FALSE(player->IsPlaying()) << "a one-shot is not the emitter's own clip";
  EXPECT_FALSE(player->canPlay);
}

TEST_F(AudioManagerTest, WithoutASourceNothingPlaysAndIsPlayingIsFalse) {
  auto& bare = create_object("Bare").add_component<AudioManager>();
  bare.clips = player->clips;
  bare.Play(0);
  EXPECT_FALSE(bare.IsPlaying());
  EXPECT_EQ(bare.Source(), nullptr);
}

}  // namespace
}  // namespace salon
