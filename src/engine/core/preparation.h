#pragma once
// The queue behind platform/preparation.h: steps run in order, each until it says it is done.

#include <deque>
#include <limits>

#include "platform/preparation.h"

namespace salon::engine {

class Preparation {
 public:
  void add(prepare::Step step) { steps_.push_back(std::move(step)); }
  // Calls steps until budget_ms of wall time has passed (at least one call), or none is left.
  // True once none is left.
  bool run(double budget_ms = std::numeric_limits<double>::infinity());
  [[nodiscard]] bool pending() const { return !steps_.empty(); }
  [[nodiscard]] std::size_t size() const { return steps_.size(); }
  // Drops what was never run (the engine going away).
  void clear() { steps_.clear(); }

 private:
  std::deque<prepare::Step> steps_;
};

}  // namespace salon::engine
