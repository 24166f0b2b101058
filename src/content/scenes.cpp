#include "content/scenes.h"

#include "content/level_data.h"
#include "content/level_scene.h"
#include "content/loader_scene.h"
#include "content/splash_scene.h"

namespace salon::content {

void register_scenes(engine::SceneList& list) {
  list.add("Splash", build_splash_scene);
  list.add("Loader", build_loader_scene);
  for (int level = 0; level < kLevelCount; ++level)
    list.add(level_data(level).name, [level] { build_level_scene(level); });
}

}  // namespace salon::content
