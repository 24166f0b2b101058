// Audio sources and the mixer, as the game sees them in a headless run: play, stop and
// is_playing follow the game clock exactly; volume, one-shots and clamping show in the mix.

#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/wav_recording.h"
#include "platform/log.h"
#include "platform/time.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A clip holding one level throughout, so a mix reads back volume × level exactly.
std::shared_ptr<AudioClip> level_clip(float seconds, float level, std::string name = "Level") {
  const auto n = static_cast<std::size_t>(std::lround(seconds * AudioClip::kSampleRate));
  return std::make_shared<AudioClip>(std::move(name), std::vector<float>(n, level));
}

float peak_of(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// Plays its source once at a chosen clock reading and records is_playing in every frame
// hook, as the game's tools do.
class PlayProbe : public ComponentOf<PlayProbe> {
 public:
  Ref<AudioSource> source;
  float play_at = 0.0f;
  float played_at = -1.0f;
  struct Sample {
    float clock;
    bool playing;
  };
  std::vector<Sample> seen;

  void Update() override {
    if (played_at < 0.0f && time::now() >= play_at - 1e-5f) {
      source->play();
      played_at = time::now();
      EXPECT_TRUE(source->is_playing()) << "is_playing must hold in the same frame as play()";
    }
    if (played_at >= 0.0f) seen.push_back({time::now(), source->is_playing()});
  }
};

class AudioTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mixer = &engine->add_system<engine::AudioMixer>(false);
    engine::services().audio = mixer;
  }
  void TearDown() override {
    engine::services().audio = nullptr;
    EngineTest::TearDown();
  }

  // A scene with one object holding a source of `clip`; runs the first frame.
  AudioSource& start_with_source(std::shared_ptr<AudioClip> clip, bool loop = false) {
    start_scene([&] {
      speaker = &create_object("Speaker");
      source = &speaker->add_component<AudioSource>();
      source->clip = std::move(clip);
      source->loop = loop;
    });
    run_frames(1);
    return *source;
  }

  std::vector<float> mix(std::size_t n) {
    std::vector<float> out(n, 123.0f);  // junk: mix must overwrite, not add to it
    mixer->mix(out);
    return out;
  }

  engine::AudioMixer* mixer = nullptr;
  GameObject* speaker = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, IsPlayingLastsExactlyTheClipsLengthOnTheGameClock) {
  // 0.25 s is 15 frames: the clip is heard from the frame it is played in until the frame
  // 0.25 s later, and is_playing reads false from the frame after that.
  PlayProbe* probe = nullptr;
  start_scene([&] {
    auto& o = create_object("Speaker");
    auto& s = o.add_component<AudioSource>();
    s.clip = level_clip(0.25f, 0.5f);
    probe = &o.add_component<PlayProbe>();
    probe->source = s;
    probe->play_at = 10 * kFrame;
  });
  run_frames(40);
  ASSERT_GE(probe->played_at, 0.0f);
  ASSERT_FALSE(probe->seen.empty());
  const float end = probe->played_at + 0.25f;
  int true_frames = 0;
  for (const auto& s : probe->seen) {
    if (s.clock <= end + 1e-4f) {
      EXPECT_TRUE(s.playing) << "at clock " << s.clock << ", clip ends at " << end;
      ++true_frames;
    } else {
      EXPECT_FALSE(s.playing) << "at clock " << s.clock << ", clip ended at " << end;
    }
  }
  EXPECT_EQ(true_frames, 16);  // the play frame and the 15 frames its 0.25 s span
  EXPECT_EQ(mixer->live_voice_count(), 0);
}

TEST_F(AudioTest, PlayStopAndRestart) {
  AudioSource& s = start_with_source(level_clip(0.25f, 0.5f));
  EXPECT_FALSE(s.is_playing());

  s.play();
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing()) << "stop must take effect in the same frame";
  EXPECT_EQ(mixer->live_voice_count(), 0);

  // Played between frames, the clip spans the next 15 frames.
  s.play();
  run_frames(14);
  EXPECT_TRUE(s.is_playing());
  run_frames(1);
  EXPECT_FALSE(s.is_playing());

  // Playing again part way through starts over: it runs a full 15 frames from the restart,
  // and the old voice does not linger beside the new one.
  s.play();
  run_frames(10);
  s.play();
  EXPECT_EQ(mixer->live_voice_count(), 1);
  run_frames(14);
  EXPECT_TRUE(s.is_playing()) << "restart must rewind the clip";
  run_frames(1);
  EXPECT_FALSE(s.is_playing());

  // Scene bindings reach the same operations by name.
  EXPECT_TRUE(s.invoke("Play", {}));
  EXPECT_TRUE(s.is_playing());
  EXPECT_TRUE(s.invoke("Stop", {}));
  EXPECT_FALSE(s.is_playing());
  EXPECT_FALSE(s.invoke("Pause", {}));
}

TEST_F(AudioTest, OneShotsLayerWithoutCountingAndStopWithTheSource) {
  AudioSource& s = start_with_source(level_clip(1.0f, 0.2f));
  const auto blip = level_clip(1.0f, 0.3f, "Blip");

  s.play_one_shot(blip);
  EXPECT_FALSE(s.is_playing()) << "a one-shot is not the source's own clip";
  EXPECT_EQ(mixer->live_voice_count(), 1);

  s.play();
  s.play_one_shot(blip);  // two one-shots and the clip, summed
  EXPECT_NEAR(peak_of(mix(64)), 0.2f + 0.3f + 0.3f, 1e-6f);
  EXPECT_EQ(mixer->live_voice_count(), 3);

  // A new play() restarts the clip but leaves the one-shots alone.
  s.play();
  EXPECT_EQ(mixer->live_voice_count(), 3);

  s.stop();
  EXPECT_EQ(mixer->live_voice_count(), 0);
  EXPECT_EQ(peak_of(mix(64)), 0.0f);

  // A one-shot ends at its own end, without stopping the clip.
  s.play();
  s.play_one_shot(level_clip(0.1f, 0.5f, "Short"));
  run_frames(7);  // 0.1 s is 6 frames
  EXPECT_EQ(mixer->live_voice_count(), 1);
  EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioTest, InactiveSourcesIgnorePlayAndDeactivationStops) {
  AudioSource& s = start_with_source(level_clip(1.0f, 0.5f), /*loop=*/true);
  const auto blip = level_clip(1.0f, 0.5f, "Blip");

  s.play();
  s.play_one_shot(blip);
  speaker->set_active(false);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(mixer->live_voice_count(), 0) << "deactivation stops one-shots too";

  s.play();
  s.play_one_shot(blip);
  EXPECT_FALSE(s.is_playing()) << "play on an inactive object is ignored";
  EXPECT_EQ(mixer->live_voice_count(), 0);

  // An inactive parent counts the same; reactivation does not resume anything.
  speaker->set_active(true);
  EXPECT_FALSE(s.is_playing());
  auto& parent = create_object("Shelf");
  speaker->transform().set_parent(&parent);
  s.play();
  parent.set_active(false);
  EXPECT_FALSE(s.is_playing());
  s.play();
  EXPECT_FALSE(s.is_playing());

  // A disabled source is silent in the same way.
  parent.set_active(true);
  s.play();
  s.set_enabled(false);
  EXPECT_FALSE(s.is_playing());
  s.play();
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, LoopingClipPlaysUntilStoppedAndWrapsInTheMix) {
  // 0.1 s clip, looped for 2 s of frames.
  AudioSource& s = start_with_source(level_clip(0.1f, 0.5f), /*loop=*/true);
  s.play();
  run_frames(120);
  EXPECT_TRUE(s.is_playing());
  // A mix longer than the clip keeps sounding across the wrap.
  const auto out = mix(3 * 4800 + 17);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.5f; }));

  // Clearing the loop flag lets the current pass finish: within 0.1 s it ends.
  s.loop = false;
  run_frames(7);
  EXPECT_FALSE(s.is_playing());

  // An empty looping clip is silence until stopped, not a hang.
  s.clip = std::make_shared<AudioClip>("Empty", std::vector<float>{});
  s.loop = true;
  s.play();
  run_frames(3);
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(peak_of(mix(256)), 0.0f);
  s.stop();
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, VolumeAppliesLiveToClipAndOneShots) {
  AudioSource& s = start_with_source(level_clip(2.0f, 0.4f));
  s.play();
  EXPECT_NEAR(peak_of(mix(480)), 0.4f, 1e-6f);

  s.set_volume(0.5f);
  EXPECT_NEAR(peak_of(mix(480)), 0.2f, 1e-6f) << "volume applies to a clip already playing";

  s.play_one_shot(level_clip(2.0f, 0.6f, "Chime"));
  EXPECT_NEAR(peak_of(mix(480)), 0.5f * (0.4f + 0.6f), 1e-6f);

  // A fade on the source (as a tween would drive it) scales everything at once.
  s.set_volume(0.0f);
  EXPECT_EQ(peak_of(mix(480)), 0.0f);
  EXPECT_TRUE(s.is_playing()) << "silence is not stopping";

  struct Case {
    float set, read;
  };
  for (const Case c :
       {Case{-0.5f, 0.0f}, Case{1.5f, 1.0f}, Case{0.25f, 0.25f}, Case{std::nanf(""), 0.0f}}) {
    s.set_volume(c.set);
    EXPECT_EQ(s.volume(), c.read) << "set_volume(" << c.set << ")";
  }
}

TEST_F(AudioTest, MixSumsVoicesAndClamps) {
  start_scene([] {});
  run_frames(1);
  struct Case {
    float a, b, expected;
  };
  const Case cases[] = {
      {0.3f, 0.2f, 0.5f},     // plain sum
      {0.6f, 0.6f, 1.0f},     // clamped at full scale
      {-0.7f, -0.6f, -1.0f},  // and at negative full scale
      {0.8f, -0.3f, 0.5f},    // opposite signs cancel
  };
  for (const Case& c : cases) {
    auto& o = create_object("Pair");
    auto& first = o.add_component<AudioSource>();
    auto& second = o.add_component<AudioSource>();
    first.clip = level_clip(0.05f, c.a);
    second.clip = level_clip(0.05f, c.b);
    first.play();
    second.play();
    const auto out = mix(100);
    EXPECT_NEAR(out.front(), c.expected, 1e-6f) << c.a << " + " << c.b;
    EXPECT_NEAR(out.back(), c.expected, 1e-6f) << c.a << " + " << c.b;
    EXPECT_NEAR(mixer->last_peak(), std::abs(c.expected), 1e-6f);
    first.stop();
    second.stop();
  }
  // Past a clip's end the mix is silent: a voice does not run on into the next samples.
  auto& o = create_object("Tail");
  auto& tail = o.add_component<AudioSource>();
  tail.clip = level_clip(0.001f, 0.5f);  // 48 samples
  tail.play();
  const auto out = mix(100);
  EXPECT_EQ(out[47], 0.5f);
  EXPECT_EQ(out[48], 0.0f);
  EXPECT_FALSE(tail.is_playing());
}

TEST_F(AudioTest, HeadlessFramesMixTheSoundOnTheClock) {
  // With no device the frame still mixes (peak reflects what would be heard), and a clip
  // started at a frame is only heard from the next frame's samples.
  AudioSource& s = start_with_source(level_clip(1.0f, 0.5f));
  run_frames(1);
  EXPECT_EQ(mixer->last_peak(), 0.0f);
  s.play();
  run_frames(1);
  EXPECT_NEAR(mixer->last_peak(), 0.5f, 1e-6f);
  s.set_volume(0.5f);
  run_frames(1);
  EXPECT_NEAR(mixer->last_peak(), 0.25f, 1e-6f);
}

TEST_F(AudioTest, DestroyedSourcesVoicesEnd) {
  AudioSource& s = start_with_source(level_clip(1.0f, 0.5f), /*loop=*/true);
  s.play();
  s.play_one_shot(level_clip(1.0f, 0.5f, "Blip"));
  Ref<AudioSource> ref = s;
  destroy(*speaker);
  EXPECT_TRUE(ref->is_playing()) << "until the end of the frame the object works normally";
  run_frames(1);
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(mixer->live_voice_count(), 0);
  EXPECT_EQ(peak_of(mix(256)), 0.0f);

  // Unloading the scene ends the voices of every source in it.
  start_scene([&] {
    auto& o = create_object("Radio");
    auto& r = o.add_component<AudioSource>();
    r.clip = level_clip(1.0f, 0.5f);
    r.loop = true;
    r.play();
  });
  EXPECT_EQ(mixer->live_voice_count(), 1);
  engine->scene_list().add("Empty", [] {});
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);
  EXPECT_EQ(mixer->live_voice_count(), 0);
}

TEST_F(AudioTest, CopiesAreIndependentSources) {
  AudioSource& s = start_with_source(level_clip(1.0f, 0.5f));
  s.set_volume(0.5f);
  s.play();
  GameObject& copy = instantiate(*speaker);
  auto* twin = copy.get_component<AudioSource>();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->clip, s.clip) << "clips are shared assets";
  EXPECT_EQ(twin->volume(), 0.5f);
  EXPECT_FALSE(twin->is_playing()) << "a copy does not inherit the original's voices";
  twin->play();
  s.stop();
  EXPECT_TRUE(twin->is_playing());
}

TEST_F(AudioTest, MissingClipWarnsOnceAndPlaysNothing) {
  std::vector<std::string> warnings;
  log::set_sink([&](log::Level level, std::string_view text) {
    if (level == log::Level::Warning) warnings.emplace_back(text);
  });
  AudioSource& s = start_with_source(nullptr);
  s.play();
  s.play();
  s.play_one_shot(nullptr);
  log::set_sink({});
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(mixer->live_voice_count(), 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Speaker"), std::string::npos) << warnings[0];
}

TEST_F(AudioTest, EachBusHasItsOwnGainAndSilenceKeepsTheTiming) {
  AudioSource* music = nullptr;
  start_scene([&] {
    auto& fx = create_object("Effect").add_component<AudioSource>();
    fx.clip = level_clip(2.0f, 0.25f);
    music = &create_object("Tune").add_component<AudioSource>();
    music->clip = level_clip(2.0f, 0.5f);
    music->bus = AudioBus::Music;
    source = &fx;
  });
  run_frames(1);
  source->play();
  music->play();
  struct Case {
    float effects, music, heard;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 0.75f}, {0.0f, 1.0f, 0.5f},   {1.0f, 0.0f, 0.25f},
      {0.0f, 0.0f, 0.0f},  {0.5f, 0.4f, 0.325f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "effects " << c.effects << ", music " << c.music);
    audio::set_bus_gain(AudioBus::Effects, c.effects);
    audio::set_bus_gain(AudioBus::Music, c.music);
    mix(480);  // the change ramps in over the first 5 ms
    const auto settled = mix(480);
    EXPECT_NEAR(settled.front(), c.heard, 1e-6f);
    EXPECT_NEAR(settled.back(), c.heard, 1e-6f);
    EXPECT_TRUE(source->is_playing() && music->is_playing());
  }
  EXPECT_EQ(audio::bus_gain(AudioBus::Music), 0.4f);
  audio::set_bus_gain(AudioBus::Music, 7.0f);
  EXPECT_EQ(audio::bus_gain(AudioBus::Music), 1.0f) << "clamped";
}

TEST_F(AudioTest, ABusMuteRampsInsteadOfStepping) {
  AudioSource& s = start_with_source(level_clip(2.0f, 0.5f));
  s.play();
  mix(480);
  audio::set_bus_gain(AudioBus::Effects, 0.0f);
  const auto out = mix(480);
  // 5 ms down to silence: no sample-to-sample step larger than the ramp's.
  for (std::size_t i = 1; i < out.size(); ++i)
    ASSERT_LE(std::abs(out[i] - out[i - 1]), 0.5f / 200.0f) << "at sample " << i;
  EXPECT_LT(out.front(), 0.5f);
  EXPECT_GT(out.front(), 0.49f) << "the ramp starts where the gain was";
  EXPECT_EQ(out[240], 0.0f);
  EXPECT_EQ(out.back(), 0.0f);
}

TEST_F(AudioTest, TheTapHearsEveryFrameOnTheGameClock) {
  std::vector<float> heard;
  mixer->set_tap([&](std::span<const float> s) { heard.insert(heard.end(), s.begin(), s.end()); });
  AudioSource& s = start_with_source(level_clip(0.1f, 0.5f));
  heard.clear();
  s.play();
  run_frames(30);  // half a second
  mixer->set_tap({});
  run_frames(5);
  EXPECT_EQ(heard.size(), 24000u) << "exactly the frames' time, nothing after the tap went";
  // The clip starts with the frame after its play and lasts its 0.1 s.
  const auto first = std::find_if(heard.begin(), heard.end(), [](float v) { return v != 0.0f; });
  ASSERT_NE(first, heard.end());
  EXPECT_EQ(first - heard.begin(), 0) << "played between frames: heard from the next frame on";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 0.5f), 4800);
}

TEST_F(AudioTest, WhilePausedTheTapHearsSilenceForAsLongAsItLasts) {
  std::vector<float> heard;
  mixer->set_tap([&](std::span<const float> s) { heard.insert(heard.end(), s.begin(), s.end()); });
  AudioSource& s = start_with_source(level_clip(2.0f, 0.5f), true);
  s.play();
  run_frames(2);
  heard.clear();
  mixer->set_paused(true);
  run_frames(10);
  EXPECT_EQ(heard.size(), 8000u);
  EXPECT_EQ(peak_of(heard), 0.0f);
  mixer->set_paused(false);
  heard.clear();
  run_frames(1);
  EXPECT_EQ(peak_of(heard), 0.5f) << "heard again on return";
  mixer->set_tap({});
}

TEST_F(AudioTest, UnderAPausePanelOnlyItsOwnSoundsGoOnAndTheRestWaitWhereTheyWere) {
  std::vector<float> heard;
  mixer->set_tap([&](std::span<const float> s) { heard.insert(heard.end(), s.begin(), s.end()); });
  AudioSource& loop = start_with_source(level_clip(0.5f, 0.5f), true);
  AudioSource& panel = create_object("PanelClick").add_component<AudioSource>();
  panel.plays_while_paused = true;
  loop.play();
  run_frames(3);
  time::set_paused(true);
  heard.clear();
  run_frames(6);
  EXPECT_EQ(heard.size(), 4800u) << "the frames under the panel are mixed at their own pace";
  EXPECT_EQ(peak_of(heard), 0.0f) << "the game's loop waits";
  EXPECT_TRUE(loop.is_playing());

  panel.play_one_shot(level_clip(0.05f, 0.25f));
  heard.clear();
  run_frames(6);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 0.25f), 2400) << "the whole click, alone";
  EXPECT_FLOAT_EQ(peak_of(heard), 0.25f);

  // Away from the screen nothing is heard, not even the panel's sounds; they wait too.
  panel.play_one_shot(level_clip(0.05f, 0.25f));
  engine->set_in_background(true);
  heard.clear();
  run_frames(6);
  EXPECT_EQ(peak_of(heard), 0.0f);
  engine->set_in_background(false);
  run_frames(6);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 0.25f), 2400) << "heard on return";

  time::set_paused(false);
  heard.clear();
  run_frames(1);
  EXPECT_FLOAT_EQ(peak_of(heard), 0.5f) << "the loop goes on when time runs again";
  mixer->set_tap({});
}

TEST(WavRecordingTest, WritesA48kStereo16BitFileOfWhatWasAppended) {
  engine::WavRecording rec;
  const std::vector<float> mono = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, std::nanf("")};
  rec.append(mono);
  EXPECT_EQ(rec.frames(), 8);
  const auto bytes = rec.encode();
  ASSERT_EQ(bytes.size(), 44u + 8u * 4u);
  auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16));
  };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);       // PCM
  EXPECT_EQ(u16(22), 2);       // stereo
  EXPECT_EQ(u32(24), 48000u);  // rate
  EXPECT_EQ(u32(28), 48000u * 4u);
  EXPECT_EQ(u16(32), 4);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32(40), 32u);
  const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767, 0};
  for (std::size_t i = 0; i < 8; ++i) {
    const auto left = static_cast<std::int16_t>(u16(44 + 4 * i));
    const auto right = static_cast<std::int16_t>(u16(46 + 4 * i));
    EXPECT_EQ(left, expected[i]) << "sample " << i;
    EXPECT_EQ(right, left) << "both channels";
  }
}

TEST(WavRecordingTest, SavingReplacesTheFileOrSaysWhyNot) {
  test::TempDir dir;
  engine::WavRecording rec;
  rec.append(std::vector<float>(4800, 0.25f));
  const auto file = dir.path() / "run.wav";
  { std::ofstream(file) << "old"; }
  ASSERT_TRUE(rec.save(file).ok);
  EXPECT_EQ(std::filesystem::file_size(file), 44u + 4800u * 4u);

  const auto failed = rec.save(dir.path() / "no such dir" / "run.wav");
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.why.empty());
}

TEST(AudioClipTest, LengthAndNonFiniteSamples) {
  std::vector<std::string> warnings;
  log::set_sink([&](log::Level, std::string_view text) { warnings.emplace_back(text); });
  AudioClip clip("Broken", {0.5f, std::nanf(""), INFINITY, -0.5f});
  log::set_sink({});
  EXPECT_EQ(clip.sample_count(), 4);
  EXPECT_EQ(clip.samples()[1], 0.0f);
  EXPECT_EQ(clip.samples()[2], 0.0f);
  EXPECT_EQ(clip.samples()[3], -0.5f);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FLOAT_EQ(AudioClip("Half", std::vector<float>(24000)).length_seconds(), 0.5f);
}

}  // namespace
}  // namespace salon
