#pragma once
// Scenes are numbered by build index: the splash is 0, the loader 1, and each level from 2 on.

#include <functional>
#include <string>

namespace salon::scenes {

struct ActiveScene {
  int build_index = -1;
  std::string name;
};

[[nodiscard]] int count();
[[nodiscard]] ActiveScene active();
// A request carried out at the end of the frame; the last request of a frame wins. An index
// outside the build is refused with a console message and the current scene stays.
void load(int build_index);

}  // namespace salon::scenes
