/*
 * Prints one console line each time the level's state changes. after_frame compares the state
 * manager's eState with the last one printed and, when they differ, stores the new state and puts
 * its name beside a short phrase from what_happens_there. The flush lets a reader on a pipe see
 * the line at once.
 */
#include "app/station_log.h"

#include <cstdio>

#include "game/flow/game_state_names.h"
#include "game/flow/state_manager.h"

namespace salon::app {
namespace {

const char* what_happens_there(GameState state) {
  switch (state) {
    case GameState::Menu:
      return "the salon's menu";
    case GameState::Cutting:
      return "trimming";
    case GameState::Idle:
      return "colouring";
    case GameState::Shower:
      return "soaping";
    case GameState::Wash:
      return "rinsing";
    case GameState::Fan:
      return "drying";
    case GameState::Acc:
      return "dressing";
    case GameState::Showroom:
      return "the showroom";
    case GameState::Upgrade:
      return "the upgrade shop";
    case GameState::Gallery:
      return "the photo gallery";
    default:
      return "no station";
  }
}

}  // namespace

void StationLog::after_frame() {
  StateManager* states = StateManager::instance.get();
  if (!states) {
    // Forgetting the state here means that the next level announces its first state even when it
    // equals the last one printed.
    in_level_ = false;
    last_.reset();
    return;
  }
  if (in_level_ && last_ == states->eState) return;
  in_level_ = true;
  last_ = states->eState;
  std::printf("station: %s (%s)\n", game_state_name(*last_).c_str(), what_happens_there(*last_));
  std::fflush(stdout);
}

}  // namespace salon::app
