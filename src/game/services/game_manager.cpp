/*
 * Publishes this component as the shared instance and requests 60 frames per second.
 */
#include "game/services/game_manager.h"

#include "platform/time.h"

namespace salon {

void GameManager::Awake() {
  instance = this;
  time::set_target_fps(60);
}

}  // namespace salon
