#include "game/flow/loader.h"

#include "platform/log.h"
#include "platform/scene_list.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace salon {
namespace {
constexpr int kFirstLevel = 2;
}

void Loader::Start() {
  time::set_target_fps(60);
  int level = settings::get_int("Level", kFirstLevel);
  // A stored level the build no longer holds would leave the player on the loader.
  if (level < kFirstLevel || level >= scenes::count()) {
    log::warn("stored \"Level\" " + std::to_string(level) + " is not a level of this build (" +
              std::to_string(kFirstLevel) + ".." + std::to_string(scenes::count() - 1) +
              "); opening level " + std::to_string(kFirstLevel));
    level = kFirstLevel;
  }
  scenes::load(level);
}

}  // namespace salon
