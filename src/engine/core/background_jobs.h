#pragma once
// Work the main thread hands off: each job's work runs on one worker thread, in the order
// given, and its completion runs later on the main thread, in the same order, at the end of
// a frame (before the settings are written) or when the engine shuts down. Game code never
// runs on the worker: it only sees completions. The work must not touch handles, the scene
// or the log; it reports through what it captured. Where helper threads are not allowed
// (helper_threads.h) there is no worker: each job's work runs on the main thread just before
// its completion, keeping the same order and the same "later, at the end of a frame" timing.
// A job given in steps (submit_steps) is worked there one step per run_completions, so a long
// job is spread over frames; until its last step nothing behind it is worked or completed.
// The worker simply runs the steps back to back, and drain() finishes every step either way.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace salon::engine {

class BackgroundJobs {
 public:
  BackgroundJobs();
  ~BackgroundJobs();  // drains
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;

  void submit(std::function<void()> work, std::function<void()> completion = {});
  // The work as steps: `step` is called until it returns true (finished).
  void submit_steps(std::function<bool()> step, std::function<void()> completion = {});
  // Completions of finished jobs, oldest first, stopping at the first job still working.
  void run_completions();
  // Waits for every job, then runs every completion (also those that new completions add).
  void drain();
  // Jobs whose completion has not run yet.
  [[nodiscard]] std::size_t pending() const;

 private:
  struct Job {
    std::function<bool()> step;
    std::function<void()> completion;
    bool done = false;
  };
  void worker_loop();
  // Without a worker: one step of the next job in line (every step when `whole`); false when
  // no job was left or the job is not finished yet.
  bool work_next_inline(bool whole);

  mutable std::mutex mutex_;
  std::condition_variable wake_worker_;
  std::condition_variable job_done_;
  std::deque<std::shared_ptr<Job>> queue_;  // every job whose completion is still to run
  std::size_t next_to_work_ = 0;            // index in queue_ of the next job to work on
  bool stopping_ = false;
  bool threaded_ = true;
  std::thread worker_;
};

}  // namespace salon::engine
