#include "content/scenes.h"

#include "content/level_data.h"
#include "content/level_prep.h"
#include "content/level_scene.h"
#include "content/loader_scene.h"
#include "content/sounds/music.h"
#include "content/splash_scene.h"
#include "content/ui_pictures.h"
#include "game/flow/loader.h"

namespace salon::content {

void register_scenes(SceneList& list) {
  // The level's UI pictures are painted and its tunes made while the splash shows; every
  // build ends by finishing the pictures it asked for (see finish_ui_pictures). The rest of
  // what the level the loader opens can have made ahead is made a slice a frame meanwhile.
  list.add("Splash", [] {
    build_splash_scene();
    finish_ui_pictures();
    request_level_pictures();
    start_ui_pictures();
    prepare_tunes();
    prepare_level(Loader::level_to_open() - kFirstLevelScene);
  });
  list.add("Loader", build_loader_scene);
  for (int level = 0; level < kLevelCount; ++level)
    list.add(level_data(level).name, [level] { build_level_scene(level); });
}

}  // namespace salon::content
