#include "engine/core/preparation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"

namespace salon::engine {

Preparation::Preparation() : clock_(wall_ms) {}

void Preparation::call_front() {
  const double start = clock_();
  // Moved out first: a step may add more steps.
  prepare::Step step = std::move(steps_.front());
  steps_.pop_front();
  if (!step()) steps_.push_front(std::move(step));
  const double took = clock_() - start;
  if (took < kSliceMs) return;
  recent_[next_recent_] = took;
  next_recent_ = (next_recent_ + 1) % kRecentCalls;
}

double Preparation::dearest_recent_call_ms() const {
  return *std::max_element(recent_.begin(), recent_.end());
}

bool Preparation::run(double budget_ms, std::size_t max_calls) {
  const double start = clock_();
  for (std::size_t calls = 0; !steps_.empty() && calls < max_calls; ++calls) {
    if (calls > 0 && clock_() - start >= budget_ms) break;
    call_front();
  }
  return steps_.empty();
}

bool Preparation::run_in_room(double budget_ms, double room_ms) {
  if (steps_.empty()) return true;
  const double start = clock_();
  // Each frame that found no room asks a little less of the next, so one long call of late
  // (the machine busy elsewhere) does not hold the queue until it is no longer recent.
  const double asked =
      dearest_recent_call_ms() * std::pow(kLessPerFrameWithoutRoom, frames_without_room_);
  const auto fits = [&] { return room_ms - (clock_() - start) >= asked; };
  if (!fits()) {
    if (++frames_without_room_ < kMostFramesWithoutRoom) return false;
    call_front();  // waited long enough: one call, whatever the frame has left
  }
  frames_without_room_ = 0;
  while (!steps_.empty() && clock_() - start < budget_ms && fits()) call_front();
  return steps_.empty();
}

}  // namespace salon::engine

namespace salon::prepare {

void add(Step step) { engine::Engine::current().preparation().add(std::move(step)); }

bool run(float budget_ms) {
  auto& engine = engine::Engine::current();
  return engine.config().headless
             ? engine.preparation().run(std::numeric_limits<double>::infinity(),
                                        engine::Preparation::kHeadlessCallsPerFrame)
             : engine.preparation().run(budget_ms);
}

bool pending() { return engine::Engine::current().preparation().pending(); }

}  // namespace salon::prepare
