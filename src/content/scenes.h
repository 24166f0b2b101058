#pragma once
// The build's scene list: 0 the splash, 1 the loader, 2 and up the levels.

#include "engine/core/scene_list.h"

namespace salon::content {

constexpr int kSplashScene = 0;
constexpr int kLoaderScene = 1;
constexpr int kFirstLevelScene = 2;

void register_scenes(engine::SceneList& list);

}  // namespace salon::content
