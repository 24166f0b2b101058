// The scene's scale as the frames' cost moves it: one step a window of dear frames while each
// step pays, up again only after a hold and when the larger size would still fit, never below
// half or below the small screen's floor, and a step up that fails waits twice as long before
// the next try.

#include "engine/render/scene_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace salon::engine {
namespace {

constexpr double kFrame = 1000.0 / 60.0;

// `frames` frames in a row, each with that much work and that length (start to next start);
// every `spike_every`th frame (0: none) lasts `spike` instead. Per pixel, the work or the
// length (or both) is what it would be at full size, and shrinks with the scene's pixels: the
// work alone where frames keep missing the same refreshes, the length alone where a GPU's
// pixels cost only in the swap.
struct Frames {
  int frames;
  double work_ms;
  double frame_ms = kFrame;
  int spike_every = 0;
  double spike_ms = 0.0;
  bool work_per_pixel = false;
  bool length_per_pixel = false;
};

Frames per_pixel(int frames, double work_ms, double frame_ms = 0.0) {
  return Frames{frames, work_ms, frame_ms, 0, 0.0, true, true};
}
Frames work_per_pixel(int frames, double work_ms, double frame_ms) {
  return Frames{frames, work_ms, frame_ms, 0, 0.0, true, false};
}
Frames length_per_pixel(int frames, double work_ms, double frame_ms) {
  return Frames{frames, work_ms, frame_ms, 0, 0.0, false, true};
}

int play(SceneScaler& scaler, const std::vector<Frames>& runs) {
  for (const Frames& run : runs)
    for (int i = 1; i <= run.frames; ++i) {
      const bool spike = run.spike_every > 0 && i % run.spike_every == 0;
      const double pixels = scaler.scale() * scaler.scale();
      const double share = run.work_per_pixel ? pixels : 1.0;
      const double length_share = run.length_per_pixel ? pixels : 1.0;
      const double work = spike ? run.spike_ms : run.work_ms * share;
      scaler.add_frame(work, spike ? run.spike_ms : std::max(run.frame_ms * length_share, work));
    }
  return scaler.step();
}

TEST(SceneScaler, FollowsTheFramesCostOneStepAtATimeWithinItsBounds) {
  const struct Case {
    std::string what;
    glm::ivec2 screen;
    std::vector<Frames> runs;
    int step;  // 0 at full size, 8 at half
  } cases[] = {
      {"cheap frames keep the full size", {1080, 1920}, {{600, 8.0}}, 0},
      {"a window of dear frames takes one step", {1080, 1920}, {{20, 20.0}}, 1},
      {"nineteen frames are not a window yet", {1080, 1920}, {{19, 20.0}}, 0},
      {"while each step pays, one step a window", {1080, 1920}, {per_pixel(60, 40.0)}, 3},
      {"never below half a side", {1080, 1920}, {per_pixel(600, 80.0)}, 8},
      // 540 * (1 - 5/16) = 371 pixels; one more step would be 337, under 360.
      {"a small screen stops at its floor", {540, 960}, {per_pixel(600, 80.0)}, 5},
      {"a screen at the floor already never scales", {360, 640}, {per_pixel(600, 80.0)}, 0},
      {"one slow frame in twenty moves nothing", {1080, 1920}, {{600, 8.0, kFrame, 20, 60.0}}, 0},
      {"one in five does", {1080, 1920}, {{20, 8.0, kFrame, 5, 60.0}}, 1},
      {"frames missing refreshes step down though their work is cheap",
       {1080, 1920},
       {per_pixel(40, 5.0, 2 * kFrame)},
       2},
      // The stretch over the screen can cost what the pixels saved: then the step goes back.
      {"a step down that saves nothing is taken back", {1080, 1920}, {{40, 20.0}}, 0},
      // Each step cuts a frame's length by 12% while its work stays the same, or the other
      // way round: either pays.
      {"a step down that only shortens the frames is kept",
       {1080, 1920},
       {length_per_pixel(60, 5.0, 2 * kFrame)},
       3},
      {"a step down that only cuts the work is kept",
       {1080, 1920},
       {work_per_pixel(60, 20.0, 2 * kFrame)},
       3},
      {"and one that neither shortens them nor cuts the work goes back",
       {1080, 1920},
       {{40, 5.0, 2 * kFrame}},
       0},
      {"and is not tried again for a while", {1080, 1920}, {{999, 20.0}}, 0},
      {"but after that it is", {1080, 1920}, {{1000, 20.0}}, 1},
      {"cheap frames win the size back after the hold",
       {1080, 1920},
       {per_pixel(80, 40.0), {4 * 60, 5.0}},
       0},
      {"before the hold is over the size stays", {1080, 1920}, {per_pixel(80, 40.0), {40, 5.0}}, 4},
      {"each step up waits its own hold",
       {1080, 1920},
       {per_pixel(80, 40.0), {4 * 60 - 1, 5.0}},
       1},
      // At step 4 (3/4 a side) 12 ms of work would be 14.1 ms a step up: above 0.7 budgets
      // but under 0.9, so neither way.
      {"between the thresholds nothing moves", {1080, 1920}, {per_pixel(80, 40.0), {600, 12.0}}, 4},
      {"work just over the down threshold steps down", {1080, 1920}, {{20, 15.1}}, 1},
      {"work just under it does not", {1080, 1920}, {{600, 14.9}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneScaler scaler;
    scaler.set_screen(c.screen);
    EXPECT_EQ(play(scaler, c.runs), c.step);
    EXPECT_FLOAT_EQ(scaler.scale(), 1.0f - 0.5f * static_cast<float>(c.step) / 8.0f);
  }
}

TEST(SceneScaler, AStepUpThatFailsWaitsTwiceAsLongBeforeTheNextAndOneThatHoldsResetsTheWait) {
  SceneScaler scaler;
  scaler.set_screen({1080, 1920});
  ASSERT_EQ(play(scaler, {{20, 20.0}}), 1);
  EXPECT_EQ(scaler.hold_up(), 60);
  // Cheap at the smaller size: up after the hold...
  ASSERT_EQ(play(scaler, {{60, 5.0}}), 0);
  // ...where it proves dear at once: back down, and the next try waits 120 frames.
  ASSERT_EQ(play(scaler, {{20, 20.0}}), 1);
  EXPECT_EQ(scaler.hold_up(), 120);
  EXPECT_EQ(play(scaler, {{100, 5.0}}), 1);
  EXPECT_EQ(play(scaler, {{20, 5.0}}), 0);
  ASSERT_EQ(play(scaler, {{20, 20.0}}), 1);
  EXPECT_EQ(scaler.hold_up(), 240);
  // The wait never grows past its cap, however often the size flips.
  const auto up_again = [&] {
    for (int i = 0; i < 5000 && scaler.step() != 0; ++i) scaler.add_frame(5.0, kFrame);
    return scaler.step();
  };
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(up_again(), 0);
    play(scaler, {{20, 20.0}});
  }
  EXPECT_EQ(scaler.hold_up(), 960);
  // A step up that holds for twice the wait brings the short wait back.
  ASSERT_EQ(up_again(), 0);
  play(scaler, {{2 * 960, 5.0}});
  EXPECT_EQ(scaler.hold_up(), 960);
  play(scaler, {{1, 5.0}});
  EXPECT_EQ(scaler.hold_up(), 60);
}

TEST(SceneScaler, ARestartForgetsTheFramesSoFarButKeepsTheScale) {
  SceneScaler scaler;
  scaler.set_screen({1080, 1920});
  ASSERT_EQ(play(scaler, {{20, 20.0}}), 1);
  play(scaler, {{19, 20.0}});
  scaler.restart();
  EXPECT_EQ(play(scaler, {{19, 20.0}}), 1);  // the 19 before the restart do not count
  // Nor does the window before it judge the step: the next one is dear again, so down.
  EXPECT_EQ(play(scaler, {{1, 20.0}}), 2);
  // A smaller screen lowers the floor's step, and the scale with it.
  scaler.restart();  // a new scene, whose frames cost by their pixels
  play(scaler, {per_pixel(200, 80.0)});
  EXPECT_EQ(scaler.step(), 8);
  scaler.set_screen({540, 960});
  EXPECT_EQ(scaler.step(), 5);
  EXPECT_EQ(scaler.lowest_step(), 5);
}

}  // namespace
}  // namespace salon::engine
