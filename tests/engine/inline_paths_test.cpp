// Where helper threads are not allowed (the web page), the work they would do runs on the
// calling thread: the same results, in the same order, at the same moments for game code.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/background_jobs.h"
#include "engine/core/decimal.h"
#include "engine/render/png_codec.h"
#include "platform/helper_threads.h"

namespace salon::engine {
namespace {

// Switches the helper threads off for one test and back on after.
class WithoutHelperThreads : public ::testing::Test {
 protected:
  void SetUp() override { set_helper_threads_allowed(false); }
  void TearDown() override { set_helper_threads_allowed(true); }
};

TEST_F(WithoutHelperThreads, JobsWorkOnTheCallerAtTheFrameEndInOrder) {
  ASSERT_FALSE(helper_threads_allowed());
  const auto caller = std::this_thread::get_id();
  std::vector<std::string> seen;
  BackgroundJobs jobs;
  for (int i = 0; i < 3; ++i) {
    jobs.submit(
        [&, i] {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          seen.push_back("work " + std::to_string(i));
        },
        [&, i] {
          seen.push_back("done " + std::to_string(i));
          // A completion may hand off more work; it runs in its turn, after those before it.
          if (i == 0)
            jobs.submit([&] { seen.push_back("work 3"); }, [&] { seen.push_back("done 3"); });
        });
  }
  // Nothing runs at submit: game code sees the same "later" as with a worker.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(jobs.pending(), 3u);
  jobs.run_completions();
  EXPECT_EQ(seen, (std::vector<std::string>{"work 0", "done 0", "work 1", "done 1", "work 2",
                                            "done 2", "work 3", "done 3"}));
  EXPECT_EQ(jobs.pending(), 0u);
}

TEST_F(WithoutHelperThreads, DrainAndTheDestructorFinishEveryJob) {
  int worked = 0, completed = 0;
  {
    BackgroundJobs jobs;
    jobs.submit([&] { ++worked; }, [&] { ++completed; });
    jobs.drain();
    EXPECT_EQ(worked, 1);
    EXPECT_EQ(completed, 1);
    jobs.submit([&] { ++worked; }, [&] { ++completed; });
  }
  EXPECT_EQ(worked, 2);
  EXPECT_EQ(completed, 2);
}

// A job given in steps takes one step a frame; what was handed off after it waits for it, and
// drain() finishes it at once.
TEST_F(WithoutHelperThreads, AJobInStepsSpreadsOverFramesAndHoldsBackLaterJobs) {
  std::vector<std::string> seen;
  BackgroundJobs jobs;
  int steps = 0;
  jobs.submit_steps([&] { return ++steps == 3; }, [&] { seen.push_back("done steps"); });
  jobs.submit([&] { seen.push_back("work later"); }, [&] { seen.push_back("done later"); });
  jobs.run_completions();
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(seen.empty());
  jobs.run_completions();
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(jobs.pending(), 2u);
  jobs.run_completions();
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"done steps", "work later", "done later"}));

  // Shutting down mid-way loses nothing.
  steps = 0;
  seen.clear();
  jobs.submit_steps([&] { return ++steps == 5; }, [&] { seen.push_back("done steps"); });
  jobs.submit([&] { seen.push_back("work later"); }, [&] { seen.push_back("done later"); });
  jobs.run_completions();
  EXPECT_EQ(steps, 1);
  jobs.drain();
  EXPECT_EQ(steps, 5);
  // drain() works every job first, then completes them in order.
  EXPECT_EQ(seen, (std::vector<std::string>{"work later", "done steps", "done later"}));
  EXPECT_EQ(jobs.pending(), 0u);
}

// With a worker the steps run back to back off the main thread, before the completion.
TEST(BackgroundJobsThreaded, AJobInStepsRunsEveryStepOnTheWorker) {
  ASSERT_TRUE(helper_threads_allowed());
  const auto caller = std::this_thread::get_id();
  int steps = 0, steps_at_completion = 0;
  bool off_caller = true;
  BackgroundJobs jobs;
  jobs.submit_steps(
      [&] {
        off_caller = off_caller && std::this_thread::get_id() != caller;
        return ++steps == 4;
      },
      [&] { steps_at_completion = steps; });
  jobs.drain();
  EXPECT_EQ(steps_at_completion, 4);
  EXPECT_TRUE(off_caller);
}

// The strips a photo is cut into are the same with or without threads: so is the file.
TEST_F(WithoutHelperThreads, PngFilesAreTheBytesTheThreadsWrite) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> pixels(300u * 1024u * 4u);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>((i / 4 % 300) + (random() & 3));
  const auto inline_file = encode_png(pixels, 300, 1024);
  set_helper_threads_allowed(true);
  const auto threaded_file = encode_png(pixels, 300, 1024);
  ASSERT_FALSE(inline_file.empty());
  EXPECT_EQ(inline_file, threaded_file);
}

TEST(Decimal, ReadsWhatTheGamesTextFormatsWrite) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5},
      {"-2", -2.0},
      {"3e2", 300.0},
      {".25", 0.25},
      {"0", 0.0},
      {"1e-3", 0.001},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+1", std::nullopt},
      {"0x10", std::nullopt},
      {"-", std::nullopt},
      {"1.5s", std::nullopt},
      {"1e999", std::nullopt},
      {"abc", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    EXPECT_EQ(parse_decimal(c.text), c.value);
  }
  // Spelled-out infinity reads as such; callers that need a finite value refuse it.
  ASSERT_TRUE(parse_decimal("inf").has_value());
  EXPECT_TRUE(std::isinf(*parse_decimal("inf")));
}

}  // namespace
}  // namespace salon::engine
