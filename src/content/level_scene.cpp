#include "content/level_scene.h"

#include "game/flow/scene_management.h"
#include "game/services/game_manager.h"
#include "game/services/main_timer.h"
#include "platform/scene.h"

namespace salon::content {

void build_level_scene(int level) {
  GameObject& managers = create_object("Managers");
  managers.add_component<SceneManagement>();
  auto& timer = managers.add_component<MainTimer>();
  auto& game = managers.add_component<GameManager>();
  game.Timer = &timer;
  game.isTutorial = level == 0;
}

}  // namespace salon::content
