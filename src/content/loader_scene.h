#pragma once

namespace salon::content {

// The loader: opens the level the player last started.
void build_loader_scene();

}  // namespace salon::content
