#pragma once
// The game's scenes in build-index order: splash (0), loader (1), then the levels from 2.

#include "platform/scene_list.h"

namespace salon::content {

constexpr int kSplashScene = 0;
constexpr int kLoaderScene = 1;
constexpr int kFirstLevelScene = 2;

void register_scenes(SceneList& list);

}  // namespace salon::content
