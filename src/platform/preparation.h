#pragma once
// Work done ahead of the moment it is needed, while a loading screen shows: steps that run on
// the main thread, in the order they were added, a budget of milliseconds per frame. What the
// steps make (cached meshes, atlases, sounds) is then found ready by the scene that needs it;
// work never prepared is simply done when first needed, so preparing changes only when the
// cost is paid, never what is built.

#include <functional>

namespace salon::prepare {

// A step returns true once it is done, false to be called again (work cut into slices).
using Step = std::function<bool()>;

void add(Step step);
// Runs steps for about budget_ms (always at least one call while any are left). A headless
// run, whose frame count must not depend on the machine's speed, counts calls instead: a
// few thousand a frame, which finishes any level's preparation at once. True once none are
// left.
bool run(float budget_ms);
[[nodiscard]] bool pending();

}  // namespace salon::prepare
