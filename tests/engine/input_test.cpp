// The primary pointer as a frame sees it.

#include "platform/input.h"

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

class InputTest : public test::EngineTest {
 protected:
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  struct Seen {
    bool held, pressed, released;
  };
  // The frame runs before the flags are read, so the result shows the events queued before this
  // call.
  Seen frame() {
    run_frames(1);
    return {input::pointer_held(), input::pointer_pressed(), input::pointer_released()};
  }
};

TEST_F(InputTest, PressHoldReleaseEachShowInTheirFrames) {
  start_scene([] {});
  EXPECT_EQ(input::pointer_position(), glm::vec2(0, 0));
  pointer().press({100, 200});
  auto f1 = frame();
  EXPECT_TRUE(f1.pressed && f1.held && !f1.released);
  auto f2 = frame();
  EXPECT_TRUE(!f2.pressed && f2.held && !f2.released);
  pointer().move({150, 250});
  // Move and release both land before frame 3, and the position read there is the release's (160,
  // 260), not the move's (150, 250).
  pointer().release({160, 260});
  auto f3 = frame();
  EXPECT_TRUE(!f3.pressed && !f3.held && f3.released);
  EXPECT_EQ(input::pointer_position(), glm::vec2(160, 260));
  auto f4 = frame();
  EXPECT_TRUE(!f4.pressed && !f4.held && !f4.released);
  EXPECT_EQ(input::pointer_position(), glm::vec2(160, 260)) << "kept after release";
}

TEST_F(InputTest, ATapWithinOneFrameIsReleasedInTheNextFrame) {
  start_scene([] {});
  pointer().press({10, 10});
  // Both events arrive before a frame has run. Frame 1 must still show the press as held, with the
  // release put off to frame 2, so code that polls once a frame sees both edges.
  pointer().release({10, 10});
  auto f1 = frame();
  EXPECT_TRUE(f1.pressed && f1.held && !f1.released);
  auto f2 = frame();
  EXPECT_TRUE(!f2.pressed && !f2.held && f2.released);
}

TEST_F(InputTest, OnlyThePrimaryPointerCounts) {
  start_scene([] {});
  pointer().press({10, 10});
  // With the first pointer still down, this press must not move the position away from (10, 10).
  pointer().press({500, 500});  // a second finger
  frame();
  EXPECT_EQ(input::pointer_position(), glm::vec2(10, 10));
  EXPECT_EQ(input::screen_size(), glm::ivec2(1080, 1920));
}

}  // namespace
}  // namespace salon
