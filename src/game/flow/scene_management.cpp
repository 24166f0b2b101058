/*
 * Takes the active scene once at start, stores its build index under "Level", and works out each
 * later load from that remembered index.
 */
#include "game/flow/scene_management.h"

#include "game/services/named_operations.h"
#include "platform/settings.h"

namespace salon {
namespace {
constexpr int kFirstLevel = 2;
}

void SceneManagement::Start() {
  scene = scenes::active();
  settings::set_int("Level", scene.build_index);
}

void SceneManagement::NextLevel() {
  // After the last level of the build play starts again at the first.
  if (scene.build_index == scenes::count() - 1) {
    // With five scenes in the build, index 4 equals count - 1 and wraps to 2, so scenes 0 and 1
    // are skipped; index 3 goes on to 4.
    scenes::load(kFirstLevel);
  } else {
    scenes::load(scene.build_index + 1);
  }
}

void SceneManagement::RestartLevel() { scenes::load(scene.build_index); }

void SceneManagement::GoFirst() { scenes::load(kFirstLevel); }

bool SceneManagement::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<SceneManagement> kOperations[] = {
      {"NextLevel", &SceneManagement::NextLevel},
      {"RestartLevel", &SceneManagement::RestartLevel},
      {"GoFirst", &SceneManagement::GoFirst},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
