// Holding the game clock: a pause screen and the app in the background each stop game time on
// their own, while frames, the UI and the back key go on.

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/input/back_key.h"
#include "engine/input/pointer_input.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Counts what moves with game time: physics steps, a routine's waits, a delayed call.
class Mover : public ComponentOf<Mover> {
 public:
  // Counters and latches are written by the component and read from the tests. The counters follow
  // game time; the two flags below stay true once set, so a test can look after several frames.
  int steps = 0;
  int resumed = 0;
  int called = 0;
  bool saw_finger = false;
  bool saw_back = false;
  void Start() override {
    start_routine(*this, Ticks());
    // Both timers start from the same moment, so after SetUp's 0.083 s neither the 0.1 s wait nor
    // this 0.5 s call has come due.
    call_later(*this, "Ring", 0.5f);
  }
  void FixedUpdate() override { ++steps; }
  // Runs in held frames too: the back key test presses the key during a pause and reads the flag
  // after one frame.
  void Update() override {
    saw_finger = saw_finger || input::pointer_held() || input::pointer_pressed();
    saw_back = saw_back || input::back_pressed();
  }
  Routine Ticks() {
    for (;;) {
      co_await Wait{0.1f};
      ++resumed;
    }
  }
  bool invoke(std::string_view op, const OperationArg&) override {
    if (op != "Ring") return false;
    ++called;
    return true;
  }
};

class ClockHoldTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] { mover = &create_object("M").add_component<Mover>(); });
    // Six frames give 0.083 s, five steps of 1/60 s.
    run_frames(6);  // 0.083 s in: the delayed call and the first resumption are still due
  }
  // Everything that follows game time, as it stands.
  struct Snapshot {
    float now;
    int steps, resumed, called;
    // Compares the float time exactly, which suits a held clock: it must not drift by even one
    // rounding step.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() const {
    return {engine->clock().now(), mover->steps, mover->resumed, mover->called};
  }
  Mover* mover = nullptr;
};

TEST_F(ClockHoldTest, TheBackgroundStopsGameTimeAndItGoesOnFromWhereItStopped) {
  engine->set_in_background(true);
  EXPECT_TRUE(lifecycle::in_background());
  const Snapshot before = snapshot();
  const double run_before = engine->clock().run_seconds();
  run_frames(120);  // two seconds away
  EXPECT_EQ(snapshot(), before) << "nothing that follows game time may move in the background";
  EXPECT_EQ(engine->clock().delta(), 0.0f);
  EXPECT_NEAR(engine->clock().run_seconds() - run_before, 2.0, 1e-6) << "the run still counts";

  engine->set_in_background(false);
  EXPECT_FALSE(lifecycle::in_background());
  run_frames(1);
  EXPECT_NEAR(now(), before.now + 1.0f / 60.0f, 1e-5) << "no jump over the time away";
  // With the frame above this makes 61 frames since the return, so game time is near 1.1 s: past
  // the 0.5 s call, which must have fired once, and several 0.1 s waits.
  run_frames(60);
  EXPECT_GT(mover->steps, before.steps);
  EXPECT_GT(mover->resumed, before.resumed);
  EXPECT_EQ(mover->called, 1);
}

TEST_F(ClockHoldTest, APauseAndTheBackgroundHoldTheClockEachOnTheirOwn) {
  time::set_paused(true);
  engine->set_in_background(true);
  const float held_at = now();
  engine->set_in_background(false);
  run_frames(30);
  EXPECT_EQ(now(), held_at) << "coming back from the background does not end a pause";
  EXPECT_TRUE(time::paused());
  time::set_paused(false);
  run_frames(30);
  EXPECT_GT(now(), held_at);

  // The same check with the roles swapped: now the pause comes and goes inside the background
  // hold.
  engine->set_in_background(true);
  time::set_paused(true);
  time::set_paused(false);
  run_frames(30);
  EXPECT_TRUE(engine->clock().held()) << "ending a pause does not bring the app back";
}

TEST_F(ClockHoldTest, WhileHeldTheGameSeesNoFingerButTheBackKeyStillComesThrough) {
  auto& pointer = *engine->system<engine::PointerInput>();
  time::set_paused(true);
  // The finger goes down during the pause and is not lifted in this test, so it is still down when
  // game time returns.
  pointer.press({10, 10});
  run_frames(2);
  EXPECT_TRUE(pointer.held()) << "the UI still has the finger";
  EXPECT_FALSE(mover->saw_finger);
  engine->system<engine::BackKey>()->press();
  run_frames(1);
  EXPECT_TRUE(mover->saw_back);

  time::set_paused(false);
  run_frames(1);
  EXPECT_TRUE(mover->saw_finger) << "the finger comes back with game time";
}

TEST_F(ClockHoldTest, EachBackPressIsSeenInExactlyOneFrame) {
  auto& key = *engine->system<engine::BackKey>();
  // Two presses before any frame runs must not merge into one. Summing the bool over five frames
  // gives 2 only if the second press waits for a frame of its own.
  key.press();
  key.press();
  int frames_pressed = 0;
  for (int i = 0; i < 5; ++i) {
    run_frames(1);
    frames_pressed += input::back_pressed();
  }
  EXPECT_EQ(frames_pressed, 2);
}

TEST_F(ClockHoldTest, TheBackgroundPausesTheSoundAndTheReturnResumesItWhereItWas) {
  auto* mixer = engine->system<engine::AudioMixer>();
  ASSERT_NE(mixer, nullptr);
  auto& source = create_object("Buzz").add_component<AudioSource>();
  // A constant level of 0.25 makes the peak nonzero wherever playback stands within the clip.
  source.clip = std::make_shared<AudioClip>(
      "buzz", std::vector<float>(AudioClip::kSampleRate / 2, 0.25f));  // half a second
  source.play();
  run_frames(6);
  engine->set_in_background(true);
  EXPECT_TRUE(mixer->paused());
  // Two seconds is four times the clip's length, so a source that ran on while away would have
  // ended by the check below.
  run_frames(120);
  EXPECT_EQ(mixer->last_peak(), 0.0f) << "nothing is mixed while away";
  EXPECT_TRUE(source.is_playing()) << "the clip waits instead of playing on unheard";
  engine->set_in_background(false);
  EXPECT_FALSE(mixer->paused());
  run_frames(2);
  EXPECT_GT(mixer->last_peak(), 0.0f);
  // 6 + 2 + 30 frames in the foreground are about 0.63 s, enough to finish the half-second clip.
  run_frames(30);
  EXPECT_FALSE(source.is_playing());
}

}  // namespace
}  // namespace salon
