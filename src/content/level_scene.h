#pragma once

namespace salon::content {

constexpr int kLevelCount = 5;  // build indices 2..6

// One salon level; `level` is 0 for the first level of the build.
void build_level_scene(int level);

}  // namespace salon::content
