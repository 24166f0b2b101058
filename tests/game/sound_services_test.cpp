// The level's shared sounds: a jet's loop following its emitter, the tunes crossfading with the
// state, the stored sound switches on the buses, the buttons' click and the coins' chimes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/services.h"
#include "engine/input/pointer_input.h"
#include "game/services/button_clicks.h"
#include "game/services/emitter_sound.h"
#include "game/services/music_player.h"
#include "game/services/sound_settings.h"
#include "game/support/level_fixture.h"
#include "platform/particles.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace salon {
namespace {

// One frame at 60 a second, added to a wait so that a fade has a frame left in which to finish
// before it is checked.
constexpr float kFrame = 1.0f / 60.0f;

// Every sample has the same value, so the peak heard is that level times the gains on its way,
// wherever in the clip the listening starts. A clip of 0.5 s has 24000 samples at 48000 a second.
std::shared_ptr<AudioClip> level_clip(float seconds, float level) {
  return std::make_shared<AudioClip>(
      "Level", std::vector<float>(static_cast<std::size_t>(seconds * 48000), level));
}

class SoundServicesTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The tap copies each block of samples it is handed to the end of heard. It captures this, so
    // it must not outlive the fixture. The base set-up runs first because the tap needs the audio
    // service.
    engine::services().audio->set_tap(
        [this](std::span<const float> s) { heard.insert(heard.end(), s.begin(), s.end()); });
  }
  void TearDown() override {
    // An empty function replaces the lambda before the base tears down, so no later block is
    // written into a fixture that is going away.
    engine::services().audio->set_tap({});
    LevelTest::TearDown();
  }
  // The largest magnitude heard since the last call.
  float peak_heard() {
    // Magnitudes are compared, so a negative sample counts like a positive one. With nothing heard
    // the result is 0, the same as for silence. Clearing makes each call start a new listening
    // window.
    float p = 0.0f;
    for (float s : heard) p = std::max(p, std::abs(s));
    heard.clear();
    return p;
  }
  // Grows with every block until a test or peak_heard clears it, so a test clears it where its
  // window should begin.
  std::vector<float> heard;
};

TEST_F(SoundServicesTest, AJetsLoopStartsAndEndsWithItsSprayFadingBothWays) {
  ParticleEmitter* jet = nullptr;
  AudioSource* source = nullptr;
  // Must be set before start_level, which builds the level and calls it. The locals captured by
  // reference are null until then.
  build_extra = [&] {
    GameObject& o = create_object("Jet");
    jet = &o.add_component<ParticleEmitter>();
    source = &o.add_component<AudioSource>();
    source->clip = level_clip(0.5f, 0.5f);
    o.add_component<EmitterSound>().level = 0.6f;
  };
  start_level();
  run_frames(5);
  EXPECT_FALSE(source->is_playing());
  // The test never sets loop on this source, so a true value here comes from EmitterSound.
  EXPECT_TRUE(source->loop) << "a steady sound, however long the jet runs";

  jet->play();
  run_frames(1);
  EXPECT_TRUE(source->is_playing());
  EXPECT_LT(source->volume(), 0.6f) << "fades in";
  // The fade began a frame ago, so its full length and one frame more are enough to reach the
  // level.
  run_until(now() + EmitterSound::kFadeSeconds + kFrame);
  EXPECT_FLOAT_EQ(source->volume(), 0.6f);
  run_until(now() + 1.0f);  // past the clip's length: it loops
  EXPECT_TRUE(source->is_playing());
  heard.clear();
  run_frames(2);
  // The source's volume of 0.6 times the clip's 0.5 gives 0.3. Any other sound playing in these
  // two frames would raise the peak.
  EXPECT_NEAR(peak_heard(), 0.6f * 0.5f, 1e-5f);

  jet->stop();
  run_frames(1);
  EXPECT_TRUE(source->is_playing()) << "fading out, not cut";
  // This wait is a frame longer than the one for fading in, because the source must have stopped
  // as well as reached silence.
  run_until(now() + EmitterSound::kFadeSeconds + 2 * kFrame);
  EXPECT_FALSE(source->is_playing());
  // Drops the fade's own samples, which would otherwise be the peak in the check for silence.
  heard.clear();
  run_frames(10);
  EXPECT_EQ(peak_heard(), 0.0f);
}

TEST_F(SoundServicesTest, TheTunesCrossfadeBetweenTheSalonsScreensAndTheStations) {
  MusicPlayer* music = nullptr;
  AudioSource* menu = nullptr;
  AudioSource* station = nullptr;
  build_extra = [&] {
    GameObject& o = create_object("Music");
    music = &o.add_component<MusicPlayer>();
    // Makes a looping tune on the music bus as a child of the player's object. It does not start
    // it, so whatever plays later was started by MusicPlayer.
    auto tune = [&](const char* name) {
      auto& s = create_object(name, &o).add_component<AudioSource>();
      s.clip = level_clip(1.0f, 0.5f);
      s.loop = true;
      s.bus = AudioBus::Music;
      return &s;
    };
    menu = tune("MenuTune");
    station = tune("StationTune");
    music->menuMusic = menu;
    music->stationMusic = station;
  };
  start_level();
  // The level starts in Menu, so the menu tune has to come up with no change of state. The extra
  // 0.1 s puts the check clearly past the end of the fade.
  run_until(now() + MusicPlayer::kCrossfadeSeconds + 0.1f);
  EXPECT_TRUE(menu->is_playing());
  EXPECT_FLOAT_EQ(menu->volume(), music->level);
  EXPECT_FALSE(station->is_playing());

  struct Step {
    GameState state;
    bool menu_tune;
  };
  // Four of the steps change the tune (Cutting, Upgrade, Idle, Gallery) and two keep it (Showroom,
  // Menu), so both a crossfade and an undisturbed tune are covered. The order matters, as each
  // step starts from the tune the last one left.
  const Step steps[] = {{GameState::Cutting, false}, {GameState::Showroom, false},
                        {GameState::Upgrade, true},  {GameState::Idle, false},
                        {GameState::Gallery, true},  {GameState::Menu, true}};
  bool was_menu = true;
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.state));
    // The state is written straight into the field, so the player has to notice it by itself in a
    // later frame.
    level.states->eState = s.state;
    AudioSource& in = s.menu_tune ? *menu : *station;
    AudioSource& out = s.menu_tune ? *station : *menu;
    // Only a change of tune has a halfway point. Where the tune stays, the other one is already
    // stopped and these checks would fail.
    if (s.menu_tune != was_menu) {
      run_until(now() + MusicPlayer::kCrossfadeSeconds / 2.0f);
      EXPECT_TRUE(in.is_playing() && out.is_playing()) << "halfway, both are heard";
      EXPECT_GT(in.volume(), 0.0f);
      EXPECT_LT(in.volume(), music->level);
      EXPECT_GT(out.volume(), 0.0f);
      EXPECT_LT(out.volume(), music->level);
    }
    run_until(now() + MusicPlayer::kCrossfadeSeconds + 0.1f);
    EXPECT_TRUE(in.is_playing());
    EXPECT_FLOAT_EQ(in.volume(), music->level);
    EXPECT_FALSE(out.is_playing()) << "a silent tune is stopped";
    was_menu = s.menu_tune;
  }
}

TEST_F(SoundServicesTest, TheStoredSwitchesSetTheBusesInTheFrameTheyChange) {
  build_extra = [] { create_object("Switches").add_component<SoundSettings>(); };
  start_level();
  // No switch has been stored yet. Effects that are on play at kEffectsGain, while music that is
  // on plays at 1.
  EXPECT_EQ(audio::bus_gain(AudioBus::Effects), SoundSettings::kEffectsGain) << "on when unset";
  EXPECT_EQ(audio::bus_gain(AudioBus::Music), 1.0f) << "on when unset";
  EXPECT_FALSE(settings::has_key("SoundOn")) << "reading a switch stores nothing";

  struct Case {
    int sound_on, music_on;
    float effects, music;
  };
  // The first four cases each change at least one gain from the state before, so a stale value
  // cannot pass. The last keeps both gains while the stored numbers change.
  const Case cases[] = {{0, 1, 0.0f, 1.0f},
                        {1, 0, SoundSettings::kEffectsGain, 0.0f},
                        {0, 0, 0.0f, 0.0f},
                        {1, 1, SoundSettings::kEffectsGain, 1.0f},
                        {2, -1, SoundSettings::kEffectsGain, 1.0f}};  // anything but 0 is on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SoundOn " << c.sound_on << ", MusicOn " << c.music_on);
    settings::set_int("SoundOn", c.sound_on);
    settings::set_int("MusicOn", c.music_on);
    // A single frame is all the component gets, and the gains are compared exactly, so a switch
    // has to act at once without a fade.
    run_frames(1);
    EXPECT_EQ(audio::bus_gain(AudioBus::Effects), c.effects);
    EXPECT_EQ(audio::bus_gain(AudioBus::Music), c.music);
  }
}

TEST_F(SoundServicesTest, EveryButtonPressClicksExceptWhereTheButtonSoundsItself) {
  build_extra = [] {
    GameObject& o = create_object("ButtonClick");
    o.add_component<AudioSource>();
    auto& player = o.add_component<AudioManager>();
    // The click is the only sound expected at 0.25, so the peak alone tells whether it was played.
    player.clips = {level_clip(0.05f, 0.25f)};
    o.add_component<ButtonClicks>().audio = &player;
  };
  start_level();
  auto& pointer = *engine->system<engine::PointerInput>();
  Button& done = *level.done;
  const glm::vec2 on = ui_screen_rect(done.game_object())->center();
  const glm::vec2 off{50.0f, 50.0f};
  // Pressed and slid off: the press is heard, no click of the button's own happens.
  auto press_and_slide_off = [&] {
    heard.clear();
    pointer.press(on);
    run_frames(3);
    pointer.move(off);
    pointer.release(off);
    run_frames(1);
    // The peak is taken before the wait. The 0.2 s that follow let the 0.05 s click run out, so it
    // cannot leak into the next case.
    const float p = peak_heard();
    run_until(now() + 0.2f);
    return p;
  };
  struct Case {
    const char* what;
    bool interactable, own_sound;
    float heard;
  };
  // As the pointer leaves before the release, the button's own sound is never triggered. The 0 in
  // the second case therefore means that ButtonClicks itself kept quiet.
  const Case cases[] = {{"a plain button", true, false, 0.25f},
                        {"a button with a sound of its own", true, true, 0.0f},
                        {"a button that cannot be used", false, false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    done.interactable = c.interactable;
    done.own_click_sound = c.own_sound;
    EXPECT_NEAR(press_and_slide_off(), c.heard, 1e-6f);
  }
}

TEST_F(SoundServicesTest, ButtonsUnderAPausePanelClickAsPressedWhileAToolsLoopWaits) {
  AudioSource* jet = nullptr;
  build_extra = [&] {
    GameObject& o = create_object("ButtonClick");
    o.add_component<AudioSource>();
    auto& player = o.add_component<AudioManager>();
    player.clips = {level_clip(0.05f, 0.25f)};
    // A press comes every 12 frames, about 0.2 s, well beyond this gap. The gap has to run out
    // although the game is paused, or the second press would stay silent.
    player.delayBetweenClip = 0.04f;
    o.add_component<ButtonClicks>().audio = &player;
    jet = &create_object("Jet").add_component<AudioSource>();
    jet->clip = level_clip(0.5f, 0.5f);
    jet->loop = true;
  };
  start_level();
  auto& pointer = *engine->system<engine::PointerInput>();
  Button& done = *level.done;
  done.interactable = true;
  const glm::vec2 on = ui_screen_rect(done.game_object())->center();
  // A bare source without EmitterSound plays at full volume from the start, hence a peak of 0.5
  // and no fade to wait for.
  jet->play();
  run_frames(2);
  EXPECT_FLOAT_EQ(peak_heard(), 0.5f);
  time::set_paused(true);
  run_frames(2);
  ASSERT_EQ(peak_heard(), 0.0f) << "the tool's loop waits under the panel";
  // Every press is heard while the game stands, each one alone, not only the first.
  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    pointer.press(on);
    run_frames(1);
    pointer.release(on);
    // The click lasts 0.05 s, about three frames, so it ends within these six. The six after them
    // must then be silent, which shows that each click is separate.
    run_frames(5);
    EXPECT_FLOAT_EQ(peak_heard(), 0.25f);
    run_frames(6);
    EXPECT_EQ(peak_heard(), 0.0f);
  }
  time::set_paused(false);
  run_frames(2);
  EXPECT_FLOAT_EQ(peak_heard(), 0.5f) << "the loop goes on with game time";
}

TEST_F(SoundServicesTest, CoinsChimeAsTheyLandButNoCloserThanThePlayersGap) {
  constexpr float kGap = 0.09f;
  AudioManager* chime = nullptr;
  build_extra = [&] {
    GameObject& o = create_object("CoinSound");
    o.add_component<AudioSource>();
    chime = &o.add_component<AudioManager>();
    // One sample at full level, then silence: every chime is one sample to count.
    std::vector<float> blip(480, 0.0f);
    // Chimes are found by comparing with exactly 1.0, which works only while nothing scales the
    // samples or mixes another sound into them.
    blip[0] = 1.0f;
    chime->clips = {std::make_shared<AudioClip>("Blip", std::move(blip))};
    chime->delayBetweenClip = kGap;
  };
  start_level();
  level.money->coinAudio = chime;
  level.money->UpdateUIMoney({540, 600, 0}, 60);  // 30 coins
  heard.clear();
  run_until(now() + 0.45f);
  // Reading the peak also empties heard, so the positions collected below count from this moment.
  // Only their differences matter.
  EXPECT_EQ(peak_heard(), 0.0f) << "nothing lands while the coins hop (at least 0.5 s)";
  run_until(now() + 2.5f);
  std::vector<std::size_t> chimes;
  for (std::size_t i = 0; i < heard.size(); ++i)
    if (heard[i] == 1.0f) chimes.push_back(i);
  // Landings spread over about a second: several chimes, far fewer than 30 coins.
  EXPECT_GE(chimes.size(), 4u);
  // With 0.09 s between chimes, one second holds about 12, so 15 leaves some room while 30 ungated
  // chimes would fail.
  EXPECT_LE(chimes.size(), 15u);
  // Starting at 1 skips the loop when there are no chimes or just one. The positions rise, so the
  // unsigned difference cannot wrap. The gap of 0.09 s is 4320 samples.
  for (std::size_t k = 1; k < chimes.size(); ++k)
    EXPECT_GE(chimes[k] - chimes[k - 1], static_cast<std::size_t>(kGap * 48000)) << k;
}

}  // namespace
}  // namespace salon
