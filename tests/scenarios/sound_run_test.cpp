// What a player hears, from the real binary's --audio-out recording: every station's tool
// while it works, the buttons, the tunes, the sound switches, and a mix that never reaches
// full scale. Script waits run on the game clock, so a moment is found as an offset from the
// frame a state began in (from --frame-stats).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

constexpr int kRate = 48000;
constexpr int kSamplesPerFrame = kRate / 60;

// The demo's own lines without its shots: a shot waits for the photo thread, in real time,
// which would move every later moment.
std::string demo_without_shots() {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/src/content/scripts/demo.txt");
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("shot ", 0) != 0) out += line + "\n";
  return out;
}

class Recording {
 public:
  // Left channel, in [-1, 1]; the recording writes both channels alike.
  std::vector<float> samples;
  std::vector<std::string> states;  // per frame, from frame 1

  // Game time at which the n-th stretch of `state` began (n from 0).
  [[nodiscard]] double start_of(const std::string& state, int n = 0) const {
    for (std::size_t f = 0; f < states.size(); ++f)
      if (states[f] == state && (f == 0 || states[f - 1] != state) && n-- == 0)
        return static_cast<double>(f) / 60.0;
    ADD_FAILURE() << "the run never entered " << state;
    return 0.0;
  }
  [[nodiscard]] std::vector<float> between(double t0, double t1) const {
    const auto a = std::clamp<std::size_t>(static_cast<std::size_t>(t0 * kRate), 0, samples.size());
    const auto b = std::clamp<std::size_t>(static_cast<std::size_t>(t1 * kRate), a, samples.size());
    return {samples.begin() + static_cast<long>(a), samples.begin() + static_cast<long>(b)};
  }
  [[nodiscard]] float peak(double t0, double t1) const {
    float p = 0.0f;
    for (float s : between(t0, t1)) p = std::max(p, std::abs(s));
    return p;
  }
  // Of the 100 ms windows from t0 to t1, the share whose RMS is above `floor_db`.
  [[nodiscard]] double sounding_share(double t0, double t1, double floor_db = -40.0) const {
    int loud = 0, all = 0;
    for (double t = t0; t + 0.1 <= t1; t += 0.1) {
      ++all;
      if (rms_db(t, t + 0.1) > floor_db) ++loud;
    }
    return all ? static_cast<double>(loud) / all : 0.0;
  }
  [[nodiscard]] double rms_db(double t0, double t1) const {
    const auto s = between(t0, t1);
    double sum = 0.0;
    for (float v : s) sum += double{v} * v;
    const double rms = s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
    return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
  }
};

// Runs a script headless with the stored settings given, and reads back what was heard.
Recording record(const std::string& script_text, const std::string& settings_json) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  if (!settings_json.empty()) std::ofstream(data / "settings.json") << settings_json;
  const auto script = dir.path() / "script.txt";
  std::ofstream(script) << script_text;
  const auto wav = dir.path() / "heard.wav";
  const auto stats = dir.path() / "frames.jsonl";
  const auto run =
      test::run_salon({"--headless", "--data-dir", data.string(), "--script", script.string(),
                       "--audio-out", wav.string(), "--frame-stats", stats.string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;

  Recording rec;
  std::ifstream in(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_GT(bytes.size(), 44u) << "no recording at " << wav;
  for (std::size_t i = 44; i + 3 < bytes.size(); i += 4) {
    const auto lo = static_cast<std::uint8_t>(bytes[i]);
    const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
    const auto v = static_cast<std::int16_t>(lo | (hi << 8));
    rec.samples.push_back(static_cast<float>(v) / 32767.0f);
  }
  std::ifstream frames(stats);
  std::string line;
  while (std::getline(frames, line))
    rec.states.push_back(nlohmann::json::parse(line).value("state", ""));
  // Every frame's samples were recorded (the frame that builds the first scene has no time).
  EXPECT_NEAR(static_cast<double>(rec.samples.size()),
              static_cast<double>(rec.states.size() * kSamplesPerFrame), kSamplesPerFrame);
  return rec;
}

// A click lands at `t` (a script's click presses there): loud just after, quiet just before.
void expect_click(const Recording& rec, double t, const std::string& what) {
  EXPECT_GT(rec.peak(t - 0.05, t + 0.25), 0.05f) << what << " at " << t << " s is not heard";
  EXPECT_LT(rec.peak(t - 0.3, t - 0.1), 0.02f) << "before " << what << " at " << t << " s";
}

TEST(SoundRun, WithTheMusicOffEveryToolAndButtonOfTheDemoIsHeard) {
  const Recording rec = record(demo_without_shots(), R"({"MusicOn": 0})");

  // The menu is silent but for its buttons, each heard as it is pressed (the frame before
  // the screen changes).
  const double press = 1.0 / 60.0;
  expect_click(rec, rec.start_of("Upgrade") - press, "the shop button");
  expect_click(rec, rec.start_of("Menu", 1) - press, "the shop's back button");
  expect_click(rec, rec.start_of("Gallery") - press, "the album button");
  expect_click(rec, rec.start_of("Menu", 2) - press, "the album's back button");
  expect_click(rec, rec.start_of("Cutting") - press, "the start button");
  // The done button, where the station before it has fallen silent by then.
  for (const char* next : {"Shower", "Wash", "Fan", "Showroom"})
    expect_click(rec, rec.start_of(next) - press, std::string("the done button before ") + next);

  // Each station's tool, while the script works it (offsets from the demo's own waits).
  struct Acting {
    const char* state;
    double from, to;  // seconds after the state began
    const char* tool;
  };
  const Acting acting[] = {
      {"Cutting", 1.7, 7.3, "the shaver on the dog"},
      {"Idle", 1.8, 2.9, "the spray can spraying"},
      {"Shower", 1.7, 3.8, "the soap bar rubbing"},
      {"Wash", 1.7, 13.8, "the water nozzle"},
      {"Fan", 1.7, 19.3, "the dryer"},
  };
  for (const Acting& a : acting) {
    const double t = rec.start_of(a.state);
    EXPECT_GE(rec.sounding_share(t + a.from, t + a.to), 0.9)
        << a.tool << " is not heard all along, from " << t + a.from << " s to " << t + a.to << " s";
  }
  EXPECT_LT(rec.peak(0.0, 1e9), 0.95f) << "the mix reached full scale";
}

TEST(SoundRun, TheWholeDemoWithMusicStaysUnderFullScaleAndTheMenuHasItsTune) {
  const Recording rec = record(demo_without_shots(), "");
  EXPECT_LT(rec.peak(0.0, 1e9), 0.95f) << "the mix reached full scale";
  // The menu's tune, once faded in and before any button is pressed.
  const double menu = rec.start_of("Menu");
  EXPECT_EQ(rec.sounding_share(menu + 0.2, rec.start_of("Upgrade") - 0.1, -45.0), 1.0)
      << "no music in the menu";
  // The station tune under the trimming station before the shaver starts.
  const double cutting = rec.start_of("Cutting");
  EXPECT_EQ(rec.sounding_share(cutting + 0.3, cutting + 1.4, -45.0), 1.0) << "no station music";
}

TEST(SoundRun, WithSoundAndMusicOffNothingPlays) {
  const Recording rec = record(
      "until state Menu 6\nwait 1\nclick UpgradeButton\nwait 1.5\nclick MenuButton\nwait 1.5\n"
      "click StartButton\nuntil state Cutting 2\nwait 1.5\nscrub @Dog 3 0 -150\n"
      "hold TurnRightButton 1\nwait 1\n",
      R"({"SoundOn": 0, "MusicOn": 0})");
  ASSERT_GT(rec.samples.size(), static_cast<std::size_t>(10 * kRate));
  EXPECT_EQ(rec.peak(0.0, 1e9), 0.0f);
}

TEST(SoundRun, TheShaverFallsSilentOnReleaseAndTheTurnAndCanButtonsClick) {
  const Recording rec = record(
      "until state Menu 6\nclick StartButton\nuntil state Cutting 2\nwait 1.5\n"
      "scrub @Dog 6 0 -150\nwait 1.5\nhold TurnRightButton 1.5\nscrub @Dog 6 0 -150\nwait 2\n"
      "expect interactable DoneButton true\nclick DoneButton\nuntil state Idle 4\nwait 2\n"
      "click BrushSizeButton\nwait 0.5\nclick BrushSizeButton\nwait 0.5\nclick ColorButton3\n"
      "wait 0.5\nclick EraserButton\nwait 0.5\nclick SprayButton\nwait 0.5\n",
      R"({"MusicOn": 0})");
  const double cutting = rec.start_of("Cutting");
  const double first_up = cutting + 1.5 + 6.0;
  EXPECT_GE(rec.sounding_share(first_up - 5.5, first_up - 0.2), 0.9) << "the shaver on the dog";
  // Its fade-out takes 1 s; after that, with the finger up, nothing sounds.
  EXPECT_LT(rec.peak(first_up + 1.1, first_up + 1.45), 1e-4f) << "the shaver still buzzes";
  expect_click(rec, first_up + 1.5, "the turn button");
  const double second_up = first_up + 1.5 + 1.5 + 6.0;
  EXPECT_GE(rec.sounding_share(second_up - 5.5, second_up - 0.2), 0.9) << "the shaver again";
  EXPECT_LT(rec.peak(second_up + 1.2, second_up + 1.95), 1e-4f) << "the shaver still buzzes";

  // Each click is two frames, then the wait.
  const double idle = rec.start_of("Idle");
  const double step = 0.5 + 2.0 / 60.0;
  const char* buttons[] = {"the brush size button", "the brush size button again",
                           "a colour button", "the eraser button", "the spray button"};
  for (int i = 0; i < 5; ++i) expect_click(rec, idle + 2.0 + i * step, buttons[i]);
}

// Game time stands under the pause panel, but its buttons are heard as they are pressed, each
// one, and nothing else is (the station's tune is off here, the tools are idle).
TEST(SoundRun, ThePauseButtonAndThePanelsButtonsClickWhileTheGameStands) {
  const Recording rec = record(
      "until state Menu 6\nclick StartButton\nuntil state Cutting 2\nwait 1.5\n"
      "click PauseButton\nwait 1\nclick PauseSettingsButton\nwait 1\n"
      "click SettingsCloseButton\nwait 1\nclick ResumeButton\nwait 1\n",
      R"({"MusicOn": 0})");
  const double cutting = rec.start_of("Cutting");
  const double step = 1.0 + 2.0 / 60.0;
  const char* buttons[] = {"the pause button", "the pause panel's settings button",
                           "the settings panel's back button", "the resume button"};
  for (int i = 0; i < 4; ++i) expect_click(rec, cutting + 1.5 + i * step, buttons[i]);
}

// The pause panel stops the game, not the music: the station tune plays on under it, and the
// music switch in the settings reached from there silences it at once.
TEST(SoundRun, TheMusicPlaysOnUnderThePausePanelAndItsSwitchIsHeardThere) {
  const Recording rec = record(
      "until state Menu 6\nclick StartButton\nuntil state Cutting 2\nwait 2\n"
      "click PauseButton\nwait 2\nclick PauseSettingsButton\nwait 1\nclick MusicToggle\n"
      "wait 1\nclick SettingsCloseButton\nwait 1\nclick ResumeButton\nwait 1\n",
      "");
  const double paused = rec.start_of("Cutting") + 2.0 + 2.0 / 60.0;
  const double click = 1.0 + 2.0 / 60.0;  // a click's two frames, then its wait
  EXPECT_EQ(rec.sounding_share(paused + 0.2, paused + 2.0, -45.0), 1.0)
      << "the station tune stopped under the pause panel";
  const double music_off = paused + 2.0 + 2.0 / 60.0 + click;
  EXPECT_LT(rec.peak(music_off + 0.3, music_off + 1.0), 1e-4f)
      << "the music switch was not heard under the pause panel";
}

TEST(SoundRun, ARecordingThatCouldNotBeWrittenIsSaidBeforeTheRunStarts) {
  test::TempDir dir;
  struct Case {
    std::filesystem::path out;
    const char* said;
  };
  const Case cases[] = {{dir.path() / "missing" / "heard.wav", "does not exist"},
                        {dir.path(), "is a directory"}};
  for (const Case& c : cases) {
    const auto run = test::run_salon({"--headless", "--data-dir", (dir.path() / "data").string(),
                                      "--max-seconds", "1", "--audio-out", c.out.string()});
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data")) << "nothing was made on disk";
}

}  // namespace
}  // namespace salon
