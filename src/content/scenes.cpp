#include "content/scenes.h"

#include "platform/scene.h"

namespace salon::content {

void register_scenes(engine::SceneList& list) {
  list.add("Splash", [] { create_object("Splash"); });
  list.add("Loader", [] { create_object("Loader"); });
}

}  // namespace salon::content
