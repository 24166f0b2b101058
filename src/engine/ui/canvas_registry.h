#pragma once
// The canvases that are active and enabled, so the UI passes need not scan every object.

#include <vector>

#include "platform/ui.h"

namespace salon::engine {

void register_canvas(UICanvas& canvas);
void unregister_canvas(UICanvas& canvas);
// Outermost live canvases (a canvas below another belongs to it), lowest sort order first;
// equal orders keep the order in which they became active.
[[nodiscard]] std::vector<UICanvas*> live_canvases();

}  // namespace salon::engine
