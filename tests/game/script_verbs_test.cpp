// The script's hands and eyes against a real UI and a real 3D object: clicks, holds, the
// pointer lines, scrubs and the expectations, run through the real frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/record/session_recorder.h"
#include "app/script/core_verbs.h"
#include "app/script/replay_verbs.h"
#include "app/script/script.h"
#include "app/script/ui_verbs.h"
#include "engine/input/pointer_input.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/mesh_builders.h"
#include "platform/renderers.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Runs short scripts through the real parser and verbs against a live engine, then checks what the
// game saw. The fixture builds a scene with a camera, a box called Dog and a canvas of controls;
// run() parses a script and steps the engine through EngineDriver until it ends or fails.
// PointerTrace adds one sample to g_samples in each frame it updates, so the tests judge a verb by
// those samples, by Go's click count and by the failure text. g_samples is global and outlives a
// test, so it is cleared in SetUp and again before a second run is measured.
struct PointerSample {
  long frame;
  bool held, pressed, released;
  glm::vec2 at;
};
// One entry per traced frame: the size counts frames, and at 60 frames a second 30 entries stand
// for half a second.
std::vector<PointerSample> g_samples;

// Notes what the game sees of the pointer each frame.
class PointerTrace : public ComponentOf<PointerTrace> {
 public:
  void Update() override {
    // The number goes on counting when a test clears g_samples, so a sample's frame need not equal
    // its index.
    g_samples.push_back({frame_++, input::pointer_held(), input::pointer_pressed(),
                         input::pointer_released(), input::pointer_position()});
  }

 private:
  long frame_ = 0;
};

// Lets a button take presses at a moment of game time, as a station does once its work is
// done.
class UnlockAt : public ComponentOf<UnlockAt> {
 public:
  Ref<Button> button;
  // A point on the game clock, not a delay; unlock_in() adds the wait to now().
  float at = 0.0f;
  void Update() override {
    // Once done it never unlocks again. Tests set the button back to not interactable after the
    // unlock and rely on it staying so.
    if (time::now() < at || done_) return;
    button->interactable = true;
    done_ = true;
  }

 private:
  bool done_ = false;
};

// Steps the fixture's engine for the script runner. It keeps only a reference, so the engine has
// to outlive it; run() makes a new one for each script.
class EngineDriver : public app::FrameDriver {
 public:
  explicit EngineDriver(engine::Engine& engine) : engine_(engine) {}
  // A fixed step makes frame counts predictable: 0.5 s of script time is about 30 frames.
  bool frame() override { return frame_of(1.0 / 60.0); }
  // Tells a recorder of each frame, as the game's driver does.
  bool frame_of(double seconds) override {
    // The recorder is told before the engine runs the frame, so it gets the length and the screen
    // size the frame is about to use. With no recorder current, the frame simply runs.
    if (auto* recorder = app::SessionRecorder::current())
      recorder->frame(seconds, input::screen_size());
    engine_.frame(seconds);
    return true;
  }
  [[nodiscard]] float clock() const override { return engine_.clock().now(); }
  [[nodiscard]] std::string stop_reason() const override { return "stopped"; }
  [[nodiscard]] bool scene_started() const override { return engine_.scene_started(); }

 private:
  engine::Engine& engine_;
};

class ScriptVerbsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Drops what an earlier test left behind, since the vector is global.
    g_samples.clear();
    app::add_core_verbs(verbs);
    app::add_ui_verbs(verbs);
    app::add_replay_verbs(verbs, session);
    start_scene([this] {
      create_object("Trace").add_component<PointerTrace>();
      GameObject& cam = create_object("MainCamera");
      cam.add_component<Camera>().is_main = true;
      GameObject& dog = create_object("Dog");
      // dog_on_screen() and the corner loop in the scrub test repeat this position, and the latter
      // also the box's half side of 0.5. Move or resize the dog and they must change too.
      dog.transform().set_position({0, 0, 5});
      auto& r = dog.add_component<MeshRenderer>();
      r.mesh = meshes::make_box();

      GameObject& canvas = create_object("Canvas");
      canvas.add_component<UICanvas>();
      go = &button("Go", canvas, {540, 300});
      go->add_listener([this] { ++clicks; });
      button("Hidden", canvas, {200, 300}).game_object().set_active(false);
      locked = &button("Locked", canvas, {900, 300});
      // Starts locked; tests that need it open go through unlock_in().
      locked->interactable = false;
      // Under and Cover have the same centre and size, and Cover is made later, so it hides the
      // button completely. Cover has an image but no Button, which also makes it the case of a UI
      // element that is not a control.
      button("Under", canvas, {540, 1600});
      element("Cover", canvas, {540, 1600});
    });
    // The scene gets one frame to come up, and its samples are thrown away so that each test
    // counts from its own first frame.
    run_frames(1);
    g_samples.clear();
  }

  // Both anchors sit at the parent's origin corner, so the anchored position is a plain canvas
  // coordinate and does not shift with the parent's size.
  static GameObject& element(const std::string& name, GameObject& parent, glm::vec2 centre) {
    GameObject& o = create_object(name, &parent);
    auto& rect = o.add_component<RectElement>();
    rect.anchor_min = rect.anchor_max = {0, 0};
    rect.size = {200, 100};
    rect.anchored_position = centre;
    o.add_component<Image>();
    return o;
  }
  static Button& button(const std::string& name, GameObject& parent, glm::vec2 centre) {
    return element(name, parent, centre).add_component<Button>();
  }

  // Empty when every line held, else the failure.
  std::optional<std::string> run(const std::string& script) {
    // Parsing comes before the driver exists, so a script refused here has run no frame. The
    // "parse: " prefix lets tests tell such a refusal from a line that failed while running.
    auto parsed = app::parse_script(script, verbs);
    if (auto* error = std::get_if<app::ParseError>(&parsed)) return "parse: " + error->message;
    EngineDriver driver(*engine);
    return app::run_script(std::get<app::Script>(parsed), driver);
  }

  // Projects the dog's centre with the current screen size, so it has to be called again after the
  // screen changes.
  static glm::vec2 dog_on_screen() {
    return glm::vec2(Camera::main()->world_to_screen({0, 0, 5}, input::screen_size()));
  }

  // Handed to the replay verbs in SetUp. Being declared before verbs, it is destroyed after the
  // table.
  app::SessionStart session;
  app::VerbTable verbs;
  // Unlocks "Locked" `seconds` from now.
  void unlock_in(float seconds) {
    // Makes a new object on every call, each with its own single unlock.
    auto& unlock = create_object("Unlock").add_component<UnlockAt>();
    unlock.button = locked;
    unlock.at = now() + seconds;
  }

  Button* go = nullptr;
  Button* locked = nullptr;
  // Raised only by Go's listener, so it stays 0 when a script presses anything else.
  int clicks = 0;
};

TEST_F(ScriptVerbsTest, ClickPressesInOneFrameAndReleasesInTheNext) {
  EXPECT_EQ(run("click Go\n"), std::nullopt);
  EXPECT_EQ(clicks, 1);
  // Exactly two frames: one for the press, one for the release. A third would mean that click
  // waits somewhere.
  ASSERT_EQ(g_samples.size(), 2u);
  EXPECT_TRUE(g_samples[0].pressed && g_samples[0].held);
  EXPECT_TRUE(g_samples[1].released && !g_samples[1].held);
  const glm::vec2 centre = ui_screen_rect(go->game_object())->center();
  // Compared exactly: the click aims at the centre of the control's rect on screen, not merely
  // somewhere inside it.
  EXPECT_EQ(g_samples[0].at, centre);
}

TEST_F(ScriptVerbsTest, AByteOrderMarkBeforeTheFirstWordIsNoPartOfIt) {
  // The literal is split because a hex escape takes in every hex digit that follows: joined up,
  // the c of "click" would become part of \xBF.
  EXPECT_EQ(run("\xEF\xBB\xBF"
                "click Go\n"),
            std::nullopt);
  EXPECT_EQ(clicks, 1);
  // Only at the very start: elsewhere it is a word like any other.
  EXPECT_NE(run("click Go\n\xEF\xBB\xBF"
                "click Go\n"),
            std::nullopt);
}

TEST_F(ScriptVerbsTest, HoldKeepsThePressForItsSeconds) {
  EXPECT_EQ(run("hold Go 0.5\n"), std::nullopt);
  EXPECT_EQ(clicks, 1);
  const auto held = std::count_if(g_samples.begin(), g_samples.end(),
                                  [](const PointerSample& s) { return s.held; });
  // 0.5 s at 60 frames a second is 30 held frames; one either way allows for rounding in the
  // summed time.
  EXPECT_NEAR(static_cast<double>(held), 30.0, 1.0);
  EXPECT_TRUE(g_samples.back().released);
}

// Each case pairs a click with the start of its failure text. The refusals come while the script
// runs, not from the parser, since the expected text has no "parse: " in front.
TEST_F(ScriptVerbsTest, ClicksAPlayerCouldNotMakeFailWithTheReason) {
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"click Nope", "there is no UI control named \"Nope\""},
      {"click Hidden", "\"Hidden\" is hidden"},
      {"click Locked", "\"Locked\" is not interactable"},
      {"click Under", "\"Under\" is covered by \"Cover\""},
      {"click Dog", "\"Dog\" is not a UI element"},
      {"click Cover", "\"Cover\" is not a control"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto failure = run(std::string("frames 1\n") + c.line + "\n");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->starts_with(std::string("script line 2: ") + c.why)) << *failure;
  }
  EXPECT_EQ(clicks, 0);
  // A refused click must not touch the pointer at all; a press that landed on nothing would still
  // show up here.
  EXPECT_FALSE(std::any_of(g_samples.begin(), g_samples.end(),
                           [](const PointerSample& s) { return s.pressed; }));
}

TEST_F(ScriptVerbsTest, DownMoveUpFollowTheirTargets) {
  EXPECT_EQ(run("down @Dog\nmove @Dog 120 -40 0.5\nup\n"), std::nullopt);
  // The dog and the camera stand still, so projecting after the run gives the same point the
  // script aimed at.
  const glm::vec2 start = dog_on_screen();
  const glm::vec2 end = start + glm::vec2(120, -40);
  ASSERT_GE(g_samples.size(), 30u);
  // The press happens in the first traced frame, with no frame spent on getting there.
  EXPECT_TRUE(g_samples.front().pressed);
  EXPECT_EQ(g_samples.front().at, start);
  EXPECT_TRUE(g_samples.back().released);
  EXPECT_NEAR(glm::distance(g_samples.back().at, end), 0.0f, 1e-3f);
  // The move goes a step per frame, never backwards, and reaches the end in about 0.5 s.
  int frames_to_end = 0;
  // frames_to_end ends as the last index still short of the target. If sample 0 is the press and
  // the move fills samples 1 to 30, that index is 29, inside the tolerance of one.
  for (std::size_t i = 1; i < g_samples.size(); ++i) {
    EXPECT_GE(g_samples[i].at.x, g_samples[i - 1].at.x);
    if (glm::distance(g_samples[i].at, end) > 1e-3f) frames_to_end = static_cast<int>(i);
  }
  EXPECT_NEAR(frames_to_end, 30, 1);
}

TEST_F(ScriptVerbsTest, ScrubSweepsTheObjectsScreenBoundsWhileHeld) {
  EXPECT_EQ(run("scrub @Dog 2\n"), std::nullopt);
  // The box's screen bounds, from its corners.
  glm::vec2 lo(1e9f), hi(-1e9f);
  // The three low bits of i choose the side on x, y and z, which gives all eight corners. For i =
  // 5 (binary 101) the corner is x 0.5, y -0.5, z 5.5.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                           5.0f + (i & 4 ? 0.5f : -0.5f)};
    const glm::vec2 p(Camera::main()->world_to_screen(corner, input::screen_size()));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  glm::vec2 seen_lo(1e9f), seen_hi(-1e9f);
  int held = 0;
  for (const auto& s : g_samples) {
    // The frame of the release is left out, as the pointer is no longer held in it.
    if (!s.held) continue;
    ++held;
    // The sweep has to stay inside the bounds in every held frame, so the finger never rubs beside
    // the object.
    EXPECT_TRUE(s.at.x >= lo.x && s.at.x <= hi.x && s.at.y >= lo.y && s.at.y <= hi.y);
    seen_lo = glm::min(seen_lo, s.at);
    seen_hi = glm::max(seen_hi, s.at);
  }
  // 2 s at 60 frames a second.
  EXPECT_NEAR(held, 120, 1);
  // Seven tenths of the width, and below of the height, rules out a stroke that stays near the
  // centre or runs along a single line.
  EXPECT_GT((seen_hi - seen_lo).x, 0.7f * (hi - lo).x);
  EXPECT_GT((seen_hi - seen_lo).y, 0.7f * (hi - lo).y);
  EXPECT_TRUE(g_samples.back().released);
}

// Points and offsets are written in the reference screen's pixels (1080x1920), placed on the
// game's screen as the UI's canvas is: one script aims at the same spots on every screen.
TEST_F(ScriptVerbsTest, ScriptPixelsAreReferencePixelsOnAnyScreen) {
  // The scale is the smaller of width / 1080 and height / 1920, and what is left over is split
  // evenly. For 1920x1080 that is min(1.78, 0.5625) = 0.5625 and (1920 - 607.5) / 2 = 656.25 at
  // the side, so the script's point 540 300 lands at 960, 168.75.
  struct Case {
    glm::ivec2 screen;
    float scale;
    glm::vec2 offset;  // where the reference screen's origin lands
  } cases[] = {
      {{1080, 1920}, 1.0f, {0.0f, 0.0f}},
      {{360, 640}, 1.0f / 3.0f, {0.0f, 0.0f}},
      {{1920, 1080}, 0.5625f, {656.25f, 0.0f}},  // a wide screen: centred, side bars
  };
  auto& pointer = *engine->system<engine::PointerInput>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    pointer.set_screen_size(c.screen);
    // A frame passes on the new screen before the samples are dropped, so the ones compared below
    // all belong to the new size.
    run_frames(1);
    g_samples.clear();
    ASSERT_EQ(run("down 540 300\nmove @Dog 120 -60\nup\n"), std::nullopt);
    // One frame each for down, for a move without seconds and for up, so the indexes below match
    // the script's lines.
    ASSERT_EQ(g_samples.size(), 3u);
    EXPECT_NEAR(glm::distance(g_samples[0].at, c.offset + glm::vec2(540, 300) * c.scale), 0.0f,
                1e-3f);
    // The dog's point comes from the camera and is already in screen pixels; only the offset is
    // scaled. On 360x640 it becomes 40, -20.
    EXPECT_NEAR(glm::distance(g_samples[1].at, dog_on_screen() + glm::vec2(120, -60) * c.scale),
                0.0f, 1e-3f);
    // A scrub's offset moves its sweep by as many reference pixels.
    g_samples.clear();
    ASSERT_EQ(run("scrub @Dog 0.5\nscrub @Dog 0.5 0 -150\n"), std::nullopt);
    // Both scrubs last equally long, so the middle of the samples divides the first from the
    // second.
    const auto half = g_samples.begin() + static_cast<std::ptrdiff_t>(g_samples.size() / 2);
    const auto lowest = [](auto from, auto to) {
      return std::min_element(
                 from, to,
                 [](const PointerSample& a, const PointerSample& b) { return a.at.y < b.at.y; })
          ->at.y;
    };
    // Comparing the lowest points of the two sweeps cancels their common shape and leaves the
    // shift: -50 pixels on 360x640, -84.375 on 1920x1080.
    EXPECT_NEAR(lowest(half, g_samples.end()) - lowest(g_samples.begin(), half), -150.0f * c.scale,
                1.0f);
  }
}

TEST_F(ScriptVerbsTest, ExpectationsReadActivationAndInteractability) {
  EXPECT_EQ(run("expect active Go true\nexpect active Hidden false\n"
                "expect interactable Go true\nexpect interactable Locked false\n"),
            std::nullopt);
  // A failed expectation names both the wanted state and the one found.
  EXPECT_EQ(run("expect active Hidden true\n"),
            "script line 1: expected \"Hidden\" to be active, it is hidden");
  EXPECT_EQ(run("expect interactable Locked true\n"),
            "script line 1: expected \"Locked\" to be interactable, it is not interactable");
  // The dog has no control to ask, so the line is refused instead of counting as "not
  // interactable".
  EXPECT_EQ(run("expect interactable Dog true\n"), "script line 1: \"Dog\" is not a UI control");
}

// A player keeps the finger where it is until the station lets them go on, and no longer.
TEST_F(ScriptVerbsTest, UntilInteractableHoldsOnUntilTheControlTakesPresses) {
  unlock_in(0.5f);
  const float start = now();
  EXPECT_EQ(run("down @Dog\nuntil interactable Locked 2\nup\n"), std::nullopt);
  EXPECT_GE(now() - start, 0.5f);
  // The wait may overrun the unlock by a few frames, 0.06 s being under four, but must not run on
  // towards its limit of 2 s.
  EXPECT_LT(now() - start, 0.56f);
  ASSERT_GE(g_samples.size(), 30u);
  // The last sample is left out because it is the release; in all others the finger stays down.
  EXPECT_TRUE(std::all_of(g_samples.begin(), g_samples.end() - 1,
                          [](const PointerSample& s) { return s.held; }));
  EXPECT_TRUE(g_samples.back().released);
  // A limit of 0 still passes, so the control's state counts before the time does.
  EXPECT_EQ(run("until interactable Locked 0\n"), std::nullopt) << "already interactable";

  // Stays locked from here on, because the UnlockAt made above has already done its one unlock.
  locked->interactable = false;
  g_samples.clear();
  EXPECT_EQ(run("until interactable Locked 0.3\n"),
            "script line 1: \"Locked\" is still not interactable after 0.3 s");
  // 0.3 s at 60 frames a second is 18 frames: the wait uses its whole limit before it fails.
  EXPECT_NEAR(static_cast<double>(g_samples.size()), 18.0, 1.0);
  EXPECT_EQ(run("until interactable Dog 1\n"), "script line 1: \"Dog\" is not a UI control");
  EXPECT_EQ(run("until interactable Nope 1\n"), "script line 1: there is no object named \"Nope\"");
  // The limit is not optional, and leaving it out is caught by the parser before any frame runs.
  EXPECT_EQ(run("until interactable Locked\n"),
            "parse: script line 1: until interactable: expected: until interactable NAME SECONDS");
}

// A scrub with a control to wait for rubs on until it takes presses, and fails when the time
// runs out first; the finger is lifted either way.
TEST_F(ScriptVerbsTest, ScrubUntilInteractableStopsWhenTheControlTakesPresses) {
  unlock_in(0.5f);
  EXPECT_EQ(run("scrub @Dog 5 until interactable Locked\n"), std::nullopt);
  const auto held = std::count_if(g_samples.begin(), g_samples.end(),
                                  [](const PointerSample& s) { return s.held; });
  // About 30 held frames of the 300 that the full 5 s would take, so it was the unlock that ended
  // the scrub.
  EXPECT_NEAR(static_cast<double>(held), 30.0, 1.0);
  EXPECT_TRUE(g_samples.back().released);

  locked->interactable = false;
  g_samples.clear();
  // An offset and a condition may stand together, the offset first.
  EXPECT_EQ(run("scrub @Dog 0.5 0 -10 until interactable Locked\n"),
            "script line 1: \"Locked\" is still not interactable after 0.5 s of scrubbing \"Dog\"");
  EXPECT_TRUE(g_samples.back().released);
  // Checks the live pointer as well as the trace: a finger left down after a failure would spoil
  // the next script.
  EXPECT_FALSE(input::pointer_held());

  g_samples.clear();
  EXPECT_EQ(run("scrub @Dog 1 until interactable Go\n"), std::nullopt);
  EXPECT_TRUE(g_samples.empty()) << "no stroke where the control already takes presses";
  EXPECT_EQ(run("scrub @Dog 1 until interactable Nope\n"),
            "script line 1: there is no object named \"Nope\"");
  EXPECT_TRUE(g_samples.empty()) << "refused before the finger went down";
  // Each line breaks the form in one way: a condition other than interactable, no seconds, and an
  // offset with only one of its two numbers.
  for (const char* line : {"scrub @Dog 1 until active Go", "scrub @Dog until interactable Go",
                           "scrub @Dog 1 0 until interactable Go"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(run(std::string(line) + "\n"),
              "parse: script line 1: scrub: expected: scrub @NAME SECONDS [DX DY] [until "
              "interactable NAME]");
  }
}

TEST_F(ScriptVerbsTest, ARiseIsMeasuredFromTheNotedValue) {
  settings::set_int("money", 100);
  run_frames(1);
  // The note is taken in one run() and used in later ones, so noted values outlast a single
  // script.
  EXPECT_EQ(run("note setting money\nframes 1\n"), std::nullopt);
  settings::set_int("money", 600);
  EXPECT_EQ(run("expect setting money +500\n"), std::nullopt);
  // The rise must match exactly: 600 is 500 above the noted 100, so asking for 400 fails although
  // the value did go up.
  EXPECT_EQ(run("expect setting money +400\n"),
            "script line 1: expected setting \"money\" to rise by 400 from 100, it is 600");
  EXPECT_EQ(run("expect setting Unnoted +1\n"),
            "script line 1: setting \"Unnoted\" was never noted; add 'note setting Unnoted' "
            "earlier in the script");
  EXPECT_EQ(run("expect setting money +x\n"),
            "parse: script line 1: expect setting: '+x' is not a rise (+N)");
  // An unset key notes the value the game reads meanwhile.
  EXPECT_EQ(run("note setting Fresh 100\n"), std::nullopt);
  // The key had no value when noted, so the 100 given in the script is the base and 600 counts as
  // a rise of 500.
  settings::set_int("Fresh", 600);
  EXPECT_EQ(run("expect setting Fresh +500\n"), std::nullopt);
}

// What a player did, recorded, replays to the same pointer in the same frames: presses,
// moves and releases land where and when they did, and the frames last as long.
TEST_F(ScriptVerbsTest, ARecordedSessionReplaysThePointerFrameForFrame) {
  auto& pointer = *engine->system<engine::PointerInput>();
  std::string recorded;
  std::vector<PointerSample> played;
  float played_seconds = 0.0f;
  {
    // The recorder lives only inside this block, so it is gone before the replay starts; the text,
    // the samples and the duration are copied out first.
    app::SessionRecorder recorder(data_dir / "r.txt", {3, {1080, 1920}, std::nullopt});
    app::record_pointer_events(pointer);
    const float start = now();
    // A quick tap (press and release between two frames), a hold and a drag.
    ASSERT_EQ(run("click Go\nhold Go 0.1\ndown 100 200\nmove 300.25 400.5 0.2\nup\n"),
              std::nullopt);
    // Both events fall between two frames, so only their order in the recording can bring the tap
    // back.
    pointer.press({10, 10});
    pointer.release({10, 10});
    // These lengths differ from the usual 1/60 s. The two equal frames are written as one step
    // line with a count, the third as a line of its own.
    EngineDriver(*engine).frame_of(0.05);
    EngineDriver(*engine).frame_of(0.05);
    EngineDriver(*engine).frame_of(0.02);  // a change of length with no event between
    played_seconds = now() - start;
    recorded = recorder.text();
    played = g_samples;
  }
  // The pointer's listener goes too, so the replayed presses are not reported to a recorder that
  // no longer exists.
  pointer.set_listener(nullptr);
  // The recording holds what the pointer did, not the verbs that caused it.
  EXPECT_EQ(recorded.find("click"), std::string::npos);
  EXPECT_NE(recorded.find("\nstep 0.05 2\nstep 0.02\n"), std::string::npos) << recorded;
  g_samples.clear();
  const float start = now();
  ASSERT_EQ(run(recorded), std::nullopt);
  EXPECT_FLOAT_EQ(now() - start, played_seconds);
  // The click and the hold each pressed Go once, giving 2; the replay adds 2 more.
  EXPECT_EQ(clicks, 4) << "both clicks again";
  // The sizes must agree before the loop, which reads both lists by the same index.
  ASSERT_EQ(g_samples.size(), played.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(g_samples[i].held, played[i].held);
    EXPECT_EQ(g_samples[i].pressed, played[i].pressed);
    EXPECT_EQ(g_samples[i].released, played[i].released);
    // Exact, not near: the positions must come through the text unchanged, including those along
    // the move.
    EXPECT_EQ(g_samples[i].at, played[i].at);
  }
}

// Covers bad numbers, missing arguments, values out of range and lines in the wrong place. The
// last two cases put a step before seed or level, which are accepted only ahead of the first
// frame.
TEST_F(ScriptVerbsTest, ReplayLinesThatCannotBeReplayedAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* line;
    const char* says;
  };
  for (const Case& c : std::vector<Case>{
           {"step -0.1", "is not a number of seconds"},
           {"step 0.02 0", "is not a frame count (1 or more)"},
           {"step", "expected: step SECONDS [COUNT]"},
           {"pointer down 1", "expected: pointer down X Y"},
           {"pointer move 1 nan", "is not a screen point"},
           {"pointer up x 2", "is not a screen point"},
           {"screen 10 1920", "a side must be 16 to 8192 pixels"},
           {"seed -1", "is not a whole number from 0 to 4294967295"},
           {"signal sideways", "expected: signal back|background|foreground"},
           {"step 0.02\nseed 4", "the seed is fixed at the start"},
           {"step 0.02\nlevel 2", "the start level is fixed at the start"},
       }) {
    SCOPED_TRACE(c.line);
    const auto failure = run(c.line + std::string("\n"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(c.says), std::string::npos) << *failure;
    // rfind from position 0 tests whether the text starts with the prefix, which shows that the
    // parser refused the line before any frame ran.
    EXPECT_EQ(failure->rfind("parse: ", 0), 0u) << *failure;
  }
}

}  // namespace
}  // namespace salon
