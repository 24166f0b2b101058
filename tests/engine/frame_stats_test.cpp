// The frame summary and the background jobs: where a run's worst frame was, one JSON line a
// frame, and work done off the main thread whose completions come back in order.

#include "engine/core/frame_stats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/background_jobs.h"
#include "support/engine_fixture.h"

namespace salon::engine {
namespace {

FrameTiming frame(std::int64_t n, double main_ms, std::string label = "Menu") {
  FrameTiming t;
  t.frame = n;
  t.main_ms = main_ms;
  t.label = std::move(label);
  return t;
}

TEST(FrameStats, TheSummaryNamesTheWorstFrameAndTheNinetyNinthPercentile) {
  FrameStats stats;
  for (int i = 1; i <= 200; ++i) stats.add(frame(i, i == 150 ? 40.0 : (i == 20 ? 30.0 : 1.0)));
  stats.add(frame(201, 25.0, "Gallery"));
  const auto all = stats.summary();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->frames, 201);
  EXPECT_EQ(all->worst.frame, 150);
  EXPECT_DOUBLE_EQ(all->worst.main_ms, 40.0);
  EXPECT_DOUBLE_EQ(all->p99_ms, 25.0)
      << "3 of 201 frames above 1 ms: the 99th percentile is the third slowest";
  const auto later = stats.summary(151);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->worst.frame, 201);
  EXPECT_EQ(later->worst.label, "Gallery");
  EXPECT_NE(FrameStats::describe(*later).find("frame 201 (Gallery)"), std::string::npos);
  EXPECT_FALSE(stats.summary(500));
}

TEST(FrameStats, TheWorstFromAnyFrameOnIsTheFirstSlowestAndKeptInBriefFramesCount) {
  FrameStats stats;
  const double times[] = {5, 9, 9, 2, 1};
  for (int i = 0; i < 5; ++i) stats.add(frame(i + 1, times[i]));
  stats.charge_last(0.0, 0.5);  // the newest frame, charged after it was added
  const std::pair<std::int64_t, std::int64_t> from_and_worst[] = {{0, 2}, {3, 3}, {4, 4}, {5, 5}};
  for (const auto& [from, worst] : from_and_worst) {
    const auto s = stats.summary(from);
    ASSERT_TRUE(s) << from;
    EXPECT_EQ(s->worst.frame, worst) << "from frame " << from;
    EXPECT_EQ(s->frames, 6 - std::max<std::int64_t>(from, 1)) << from;
  }
  EXPECT_DOUBLE_EQ(stats.summary(5)->worst.main_ms, 1.5);
  EXPECT_DOUBLE_EQ(stats.summary(1)->median_ms, 5.0);
}

TEST(FrameStats, EachFrameIsOneJsonLineWithWorkChargedToItBetweenFrames) {
  test::TempDir dir;
  const auto path = dir.path() / "frames.jsonl";
  {
    FrameStats stats;
    ASSERT_TRUE(stats.write_to(path));
    stats.add(frame(1, 2.0));
    stats.charge_last(3.0, 4.0);  // a shot after frame 1
    stats.add(frame(2, 1.0, "Cutting"));
  }
  std::ifstream in(path);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["frame"], 1);
  EXPECT_EQ(lines[0]["state"], "Menu");
  EXPECT_DOUBLE_EQ(lines[0]["main_ms"].get<double>(), 6.0);
  EXPECT_DOUBLE_EQ(lines[0]["draw_ms"].get<double>(), 3.0);
  for (const char* key : {"logic_ms", "draw_ms", "audio_ms", "persist_ms", "main_ms", "frame_ms"})
    EXPECT_TRUE(lines[1].contains(key)) << key;
  EXPECT_EQ(lines[1]["state"], "Cutting");
}

// Named parts of a frame (a photo's draw, its read-back) go with the frame under way, summed
// by name, and start afresh with the next.
TEST(FrameStats, NamedPartsGoWithTheFrameUnderWaySummedByName) {
  test::TempDir dir;
  const auto path = dir.path() / "frames.jsonl";
  {
    FrameStats stats;
    ASSERT_TRUE(stats.write_to(path));
    stats.add_part("photo draw", 1.5);
    stats.add_part("texture uploads", 0.25);
    stats.add_part("photo draw", 2.0);
    stats.add(frame(1, 9.0));
    ASSERT_TRUE(stats.last());
    ASSERT_EQ(stats.last()->parts.size(), 2u);
    EXPECT_STREQ(stats.last()->parts[0].name, "photo draw");
    EXPECT_DOUBLE_EQ(stats.last()->parts[0].ms, 3.5);
    stats.add(frame(2, 1.0));
    EXPECT_TRUE(stats.last()->parts.empty());
  }
  std::ifstream in(path);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0]["parts"]["photo draw"].get<double>(), 3.5);
  EXPECT_DOUBLE_EQ(lines[0]["parts"]["texture uploads"].get<double>(), 0.25);
  EXPECT_FALSE(lines[1].contains("parts"));
}

// frame_ms runs from a frame's start to the next one's, so the time between frames (the swap,
// the pacing sleep) counts; the run's last frame has no next start and counts its own time.
TEST(FrameStats, FrameTimeRunsToTheNextFramesStartAndHasASummaryOfItsOwn) {
  test::TempDir dir;
  const auto path = dir.path() / "frames.jsonl";
  {
    FrameStats stats;
    ASSERT_TRUE(stats.write_to(path));
    // Starts 16 ms apart, then a 50 ms gap after frame 3 (a stalled swap), then 16 again.
    const double starts[] = {1000, 1016, 1032, 1082, 1098};
    for (int i = 0; i < 5; ++i) {
      FrameTiming t = frame(i + 1, 2.0, i == 2 ? "Wash" : "Menu");
      t.start_ms = starts[i];
      stats.add(t);
    }
    stats.charge_last(0.0, 1.0);
    const auto s = stats.summary();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->worst_frame.frame, 3);
    EXPECT_EQ(s->worst_frame.label, "Wash");
    EXPECT_DOUBLE_EQ(s->worst_frame.frame_ms, 50.0);
    EXPECT_DOUBLE_EQ(s->frame_median_ms, 16.0);
    EXPECT_DOUBLE_EQ(s->frame_p99_ms, 50.0);
    EXPECT_DOUBLE_EQ(s->median_ms, 2.0) << "main_ms keeps the frame's own work only";
    const auto after = stats.summary(4);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->worst_frame.frame, 4);
    EXPECT_DOUBLE_EQ(after->worst_frame.frame_ms, 16.0);
    EXPECT_NE(FrameStats::describe(*s).find("frame_ms median 16.00, p99 50.00, worst 50.00 at "
                                            "frame 3 (Wash)"),
              std::string::npos)
        << FrameStats::describe(*s);
  }
  std::ifstream in(path);
  std::string line;
  std::vector<double> frame_ms;
  while (std::getline(in, line)) frame_ms.push_back(nlohmann::json::parse(line)["frame_ms"]);
  EXPECT_EQ(frame_ms, (std::vector<double>{16, 16, 50, 16, 3}));
}

class EngineFrameStatsTest : public test::EngineTest {};

TEST_F(EngineFrameStatsTest, EveryFrameIsRecordedWithTheGamesLabel) {
  int frames = 0;
  engine->frame_stats().set_label_hook([&frames] { return "state" + std::to_string(frames); });
  start_scene([] {});
  for (; frames < 3; ++frames) run_frames(1);
  const auto& last = engine->frame_stats().last();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->label, "state2");
  EXPECT_EQ(last->frame, engine->clock().frame_count());
  EXPECT_GE(last->main_ms, last->logic_ms);
  const auto summary = engine->frame_stats().summary();
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->frames, 3);
  // A sleep between frames is no frame's work, but the player waits through it.
  const std::int64_t before_gap = last->frame;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  run_frames(1);
  const auto with_gap = engine->frame_stats().summary();
  ASSERT_TRUE(with_gap);
  EXPECT_EQ(with_gap->worst_frame.frame, before_gap);
  EXPECT_GE(with_gap->worst_frame.frame_ms, 30.0);
}

TEST(BackgroundJobs, CompletionsRunOnTheCallersThreadInOrderOnceTheWorkIsDone) {
  BackgroundJobs jobs;
  const auto main = std::this_thread::get_id();
  std::vector<int> order;
  std::atomic<bool> release{false};
  std::thread::id worker;
  // The first job is slow; the second must still complete after it.
  jobs.submit(
      [&] {
        worker = std::this_thread::get_id();
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      [&] {
        order.push_back(1);
        EXPECT_EQ(std::this_thread::get_id(), main);
      });
  jobs.submit([] {}, [&] { order.push_back(2); });
  jobs.run_completions();
  EXPECT_TRUE(order.empty()) << "nothing completes before its work is done";
  EXPECT_EQ(jobs.pending(), 2u);
  release = true;
  jobs.drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_NE(worker, main);
  EXPECT_EQ(jobs.pending(), 0u);
}

TEST(BackgroundJobs, DrainRunsWorkThatCompletionsAdd) {
  BackgroundJobs jobs;
  int done = 0;
  jobs.submit([] {}, [&] { jobs.submit([] {}, [&] { ++done; }); });
  jobs.drain();
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace salon::engine
