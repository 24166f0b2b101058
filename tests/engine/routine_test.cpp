// Routines and delayed calls: when they resume, that they go on while their component is
// hidden, and that they end with it.

#include <gtest/gtest.h>

#include <vector>

#include "support/engine_fixture.h"

namespace salon {
namespace {

// Runs small coroutines and named calls on a live engine, frame by frame, and checks the times
// they record. Waiter's coroutines append time::now() to marks as they pass each point, and
// start_routine hands them to the engine's scheduler. The fixture builds a scene with one Waiter
// and runs a frame before each test body, which then advances the frames and compares the marks
// with the due times.
class Waiter : public ComponentOf<Waiter> {
 public:
  std::vector<float> marks;
  int steps_done = 0;

  Routine two_waits(float first, float second) {
    marks.push_back(time::now());
    co_await Wait{first};
    marks.push_back(time::now());
    ++steps_done;
    co_await Wait{second};
    marks.push_back(time::now());
    ++steps_done;
  }
  Routine zero_wait() {
    co_await Wait{0.0f};
    marks.push_back(time::now());
  }
  Routine stops_itself() {
    co_await Wait{0.1f};
    stop_routines(*this);
    marks.push_back(time::now());  // this step still finishes
    co_await Wait{0.1f};
    marks.push_back(-1.0f);  // never reached
  }
};

class RoutineTest : public test::EngineTest {
 protected:
  Waiter* waiter = nullptr;
  GameObject* object = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      object = &create_object("W");
      waiter = &object->add_component<Waiter>();
    });
    run_frames(1);
  }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenResumesAtTheFirstFrameAtOrPastTheDue) {
  run_until(1.0f);
  start_routine(*waiter, waiter->two_waits(0.5f, 2.0f));
  ASSERT_EQ(waiter->marks.size(), 1u);
  const float t0 = waiter->marks[0];
  run_until(t0 + 3.0f);
  ASSERT_EQ(waiter->marks.size(), 3u);
  EXPECT_GE(waiter->marks[1], t0 + 0.5f);
  // A routine resumes on a frame, so it may be up to 1/60 s late: a wait due at t0 + 0.5 must end
  // before about t0 + 0.5168, where 1e-4 absorbs float rounding.
  EXPECT_LT(waiter->marks[1], t0 + 0.5f + 1.0f / 60.0f + 1e-4f);
  // The second wait counts from the actual resume, not from the first due time, so lateness adds
  // up.
  EXPECT_GE(waiter->marks[2], waiter->marks[1] + 2.0f);
  EXPECT_LT(waiter->marks[2], waiter->marks[1] + 2.0f + 1.0f / 60.0f + 1e-4f);
  EXPECT_EQ(engine->scheduler().routine_count(), 0u);
}

TEST_F(RoutineTest, AZeroWaitNeverResumesInItsOwnFrame) {
  const long frame = time::frame_count();
  start_routine(*waiter, waiter->zero_wait());
  EXPECT_TRUE(waiter->marks.empty());
  run_frames(1);
  ASSERT_EQ(waiter->marks.size(), 1u);
  EXPECT_EQ(time::frame_count(), frame + 1);
}

TEST_F(RoutineTest, GoesOnWhileItsObjectIsInactive) {
  start_routine(*waiter, waiter->two_waits(0.2f, 0.2f));
  object->set_active(false);
  // The two waits need 0.4 s plus at most a frame each, well within this second.
  run_until(now() + 1.0f);
  EXPECT_EQ(waiter->steps_done, 2);
}

TEST_F(RoutineTest, EndsWithItsComponentWithoutRunningTheRest) {
  start_routine(*waiter, waiter->two_waits(0.2f, 0.2f));
  destroy(*object);
  run_frames(1);
  EXPECT_EQ(engine->scheduler().routine_count(), 0u);
  run_until(now() + 1.0f);  // must not touch the destroyed component (ASan would tell)
}

TEST_F(RoutineTest, StoppingFromInsideEndsItAfterTheCurrentStep) {
  start_routine(*waiter, waiter->stops_itself());
  run_until(now() + 1.0f);
  // A cut-off step would leave no mark, and a further resume would add the -1 as a second.
  ASSERT_EQ(waiter->marks.size(), 1u);
  EXPECT_GE(waiter->marks[0], 0.0f);
}

class Delayed : public ComponentOf<Delayed> {
 public:
  std::vector<float> calls;
  bool invoke(std::string_view op, const OperationArg&) override {
    if (op != "StartGame") return false;
    calls.push_back(time::now());
    return true;
  }
};

TEST_F(RoutineTest, DelayedCallByNameRunsOnceWhenDueEvenWhileInactiveAndIsDroppedWithItsOwner) {
  auto& a = create_object("A").add_component<Delayed>();
  auto& b = create_object("B").add_component<Delayed>();
  const float t0 = now();
  call_later(a, "StartGame", 1.5f);
  call_later(b, "StartGame", 0.5f);
  a.game_object().set_active(false);
  destroy(b.game_object());
  run_until(t0 + 3.0f);
  // Only a is read here, since b went with its object before its call was due at 0.5 s.
  ASSERT_EQ(a.calls.size(), 1u);
  EXPECT_GE(a.calls[0], t0 + 1.5f);
  EXPECT_LT(a.calls[0], t0 + 1.5f + 1.0f / 60.0f + 1e-4f);
  EXPECT_EQ(engine->scheduler().pending_call_count(), 0u);
}

}  // namespace
}  // namespace salon
