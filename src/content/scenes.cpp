#include "content/scenes.h"

#include "content/level_data.h"
#include "content/level_prep.h"
#include "content/level_scene.h"
#include "content/loader_scene.h"
#include "content/sounds/music.h"
#include "content/splash_scene.h"
#include "content/ui_pictures.h"
#include "game/flow/loader.h"
#include "game/photos/screenshot_handler.h"
#include "platform/preparation.h"
#include "platform/renderers.h"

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
    // The photo thread's black stand-in for the menu's first photo is made while the splash
    // shows: asked for only by the level's build, it was often not ready a frame later, and
    // the menu's first frame made one of its own (a 4 MB texture).
    rendering::expect_camera_renders(ScreenshotHandler::kPhotoSide, ScreenshotHandler::kPhotoSide);
    // Last, once they are surely painted: the pictures go to the GPU while the splash shows
    // (every level shares them), not in the menu's first frames.
    prepare::add(upload_ui_pictures());
  });
  list.add("Loader", build_loader_scene);
  for (int level = 0; level < kLevelCount; ++level)
    list.add(level_data(level).name, [level] { build_level_scene(level); });
}

}  // namespace salon::content
