// The mixer's SDL output: with no usable device it keeps time silently; with one, the main
// thread's queued samples reach it intact. SDL's "disk" driver stands in for a sound card:
// it is a real device that writes what it plays to a file.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

class AudioDeviceTest : public test::EngineTest {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    saved_driver_ = driver ? driver : "";
    EngineTest::SetUp();
    log::set_sink([this](log::Level, std::string_view text) { messages.emplace_back(text); });
  }
  void TearDown() override {
    log::set_sink({});
    engine::services().audio = nullptr;
    EngineTest::TearDown();
    if (saved_driver_.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", saved_driver_.c_str(), 1);
    }
    unsetenv("SDL_DISKAUDIOFILE");
  }

  engine::AudioMixer& install_mixer(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    auto& mixer = engine->add_system<engine::AudioMixer>(true);
    engine::services().audio = &mixer;
    return mixer;
  }

  AudioSource& start_with_clip(float seconds, float level) {
    AudioSource* source = nullptr;
    start_scene([&] {
      source = &create_object("Speaker").add_component<AudioSource>();
      source->clip = std::make_shared<AudioClip>(
          "Level", std::vector<float>(static_cast<std::size_t>(seconds * 48000.0f), level));
    });
    run_frames(1);
    return *source;
  }

  std::vector<std::string> messages;

 private:
  std::string saved_driver_;
};

TEST_F(AudioDeviceTest, WithoutAUsableDeviceSoundKeepsTimeSilently) {
  struct Case {
    const char* driver;
    std::size_t messages;  // the dummy driver is a deliberate choice: no complaint
  };
  for (const Case c : {Case{"dummy", 0}, Case{"no-such-driver", 1}}) {
    SCOPED_TRACE(c.driver);
    messages.clear();
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    engine::AudioMixer mixer(true);
    EXPECT_FALSE(mixer.device_open());
    EXPECT_EQ(messages.size(), c.messages);
  }
  // The engine's mixer on a failed device still times a clip exactly (0.1 s, 6 frames).
  install_mixer("no-such-driver");
  AudioSource& s = start_with_clip(0.1f, 0.5f);
  s.play();
  run_frames(5);
  EXPECT_TRUE(s.is_playing());
  run_frames(1);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioDeviceTest, QueuedSoundReachesTheDeviceIntact) {
  const auto file = data_dir / "device.raw";
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  engine::AudioMixer& mixer = install_mixer("disk");
  ASSERT_TRUE(mixer.device_open()) << (messages.empty() ? "" : messages.front());

  // 0.1 s at 0.5: 4800 stereo frames. Frames are paced at about real time so the device
  // drains the queue as a sound card would; then the engine goes and closes the device.
  AudioSource& s = start_with_clip(0.1f, 0.5f);
  s.play();
  for (int i = 0; i < 40; ++i) {
    engine->frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  engine.reset();

  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "the disk device wrote nothing";
  float pair[2];
  int clip_frames = 0, other_sound = 0;
  while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) {
    if (pair[0] == 0.5f && pair[1] == 0.5f) {
      ++clip_frames;
    } else if (pair[0] != 0.0f || pair[1] != 0.0f) {
      ++other_sound;
    }
  }
  EXPECT_EQ(clip_frames, 4800) << "every sample of the clip, on both channels, once";
  EXPECT_EQ(other_sound, 0);
}

}  // namespace
}  // namespace salon
