#include "game/flow/loader.h"

#include "platform/log.h"
#include "platform/scene_list.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace salon {
namespace {
constexpr int kFirstLevel = 2;

bool is_level(int index) { return index >= kFirstLevel && index < scenes::count(); }
}  // namespace

int Loader::level_to_open() {
  const int level = settings::get_int("Level", kFirstLevel);
  return is_level(level) ? level : kFirstLevel;
}

void Loader::Start() {
  time::set_target_fps(60);
  const int stored = settings::get_int("Level", kFirstLevel);
  // A stored level the build no longer holds would leave the player on the loader.
  if (!is_level(stored)) {
    log::warn("stored \"Level\" " + std::to_string(stored) + " is not a level of this build (" +
              std::to_string(kFirstLevel) + ".." + std::to_string(scenes::count() - 1) +
              "); opening level " + std::to_string(kFirstLevel));
  }
  scenes::load(level_to_open());
}

}  // namespace salon
