#include "engine/core/preparation.h"

#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"

namespace salon::engine {

bool Preparation::run(double budget_ms, std::size_t max_calls) {
  const double start = wall_ms();
  for (std::size_t calls = 0; !steps_.empty() && calls < max_calls; ++calls) {
    if (calls > 0 && wall_ms() - start >= budget_ms) break;
    // Moved out first: a step may add more steps.
    prepare::Step step = std::move(steps_.front());
    steps_.pop_front();
    if (!step()) steps_.push_front(std::move(step));
  }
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
