#pragma once
// The queue behind platform/preparation.h: steps run in order, each until it says it is done.

#include <deque>
#include <limits>

#include "platform/preparation.h"

namespace salon::engine {

class Preparation {
 public:
  void add(prepare::Step step) { steps_.push_back(std::move(step)); }
  // Calls steps until budget_ms of wall time has passed (at least one call), `max_calls`
  // calls were made, or none is left. True once none is left.
  bool run(double budget_ms = std::numeric_limits<double>::infinity(),
           std::size_t max_calls = std::numeric_limits<std::size_t>::max());
  // A headless frame's share, counted in calls rather than time so the frame a preparation
  // ends on does not depend on the machine: far more than a level needs, so it all runs in
  // one frame, yet a step waiting on something never holds a frame for ever.
  static constexpr std::size_t kHeadlessCallsPerFrame = 4096;
  [[nodiscard]] bool pending() const { return !steps_.empty(); }
  [[nodiscard]] std::size_t size() const { return steps_.size(); }
  // Drops what was never run (the engine going away).
  void clear() { steps_.clear(); }

 private:
  std::deque<prepare::Step> steps_;
};

}  // namespace salon::engine
