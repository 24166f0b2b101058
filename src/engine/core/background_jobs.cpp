/*
 * Works queued jobs in order, on a worker thread or inline, and runs their completions on the
 * thread that calls run_completions or drain. A job stays in queue_ until its completion is about
 * to run, and next_to_work_ divides the queue: jobs before it are done, those from it on are
 * waiting or being worked. The mutex guards the queue, the index and the done flags, while steps
 * and completions run outside it.
 */
#include "engine/core/background_jobs.h"

#include "platform/helper_threads.h"

namespace salon::engine {

BackgroundJobs::BackgroundJobs() : threaded_(helper_threads_allowed()) {
  if (threaded_) worker_ = std::thread([this] { worker_loop(); });
}

BackgroundJobs::~BackgroundJobs() {
  // Runs the remaining completions too, so whatever they captured must still be alive here.
  drain();
  if (!threaded_) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_worker_.notify_all();
  worker_.join();
}

void BackgroundJobs::submit(std::function<void()> work, std::function<void()> completion) {
  submit_steps(
      [work = std::move(work)] {
        // Empty work still counts as a finished job, so its completion runs in turn.
        if (work) work();
        return true;
      },
      std::move(completion));
}

void BackgroundJobs::submit_steps(std::function<bool()> step, std::function<void()> completion) {
  auto job = std::make_shared<Job>();
  job->step = std::move(step);
  job->completion = std::move(completion);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_worker_.notify_one();
}

void BackgroundJobs::worker_loop() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_worker_.wait(lock, [&] { return stopping_ || next_to_work_ < queue_.size(); });
      if (next_to_work_ >= queue_.size()) return;  // stopping with nothing left
      // The job is shared, not taken out, so pending() and drain() still count it while it is
      // worked.
      job = queue_[next_to_work_];
    }
    if (job->step)
      while (!job->step()) {
      }
    {
      std::lock_guard lock(mutex_);
      job->done = true;
      ++next_to_work_;
    }
    job_done_.notify_all();
  }
}

bool BackgroundJobs::work_next_inline(bool whole) {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mutex_);
    if (next_to_work_ >= queue_.size()) return false;
    job = queue_[next_to_work_];
  }
  // Outside the lock, as on the worker: the work may be long, and may not submit.
  if (job->step) {
    bool finished = job->step();
    while (whole && !finished) finished = job->step();
    // The index has not moved, so the next call carries on with this same job.
    if (!finished) return false;
  }
  std::lock_guard lock(mutex_);
  job->done = true;
  ++next_to_work_;
  return true;
}

void BackgroundJobs::run_completions() {
  for (;;) {
    if (!threaded_) {
      bool front_waits = false;
      {
        std::lock_guard lock(mutex_);
        front_waits = !queue_.empty() && !queue_.front()->done;
      }
      // Every job before it has finished, so the front is the next to work. An unfinished
      // step ends this frame's share.
      if (front_waits && !work_next_inline(false)) return;
    }
    std::shared_ptr<Job> job;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || !queue_.front()->done) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Keeps the index on the same job after the pop. With A done and B being worked it is 1;
      // removing A makes it 0, where B now stands, and B's finish raises it to 1 again.
      --next_to_work_;
    }
    // Outside the lock: a completion may submit more work.
    if (job->completion) job->completion();
  }
}

void BackgroundJobs::drain() {
  for (;;) {
    if (!threaded_) {
      while (work_next_inline(true)) {
      }
    }
    {
      std::unique_lock lock(mutex_);
      // Passes at once without a worker, as the loop above has already worked every job.
      job_done_.wait(lock, [&] { return next_to_work_ >= queue_.size(); });
      if (queue_.empty()) return;
    }
    // Completions may have submitted more jobs, so the loop goes round until the queue is found
    // empty.
    run_completions();
  }
}

std::size_t BackgroundJobs::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace salon::engine
