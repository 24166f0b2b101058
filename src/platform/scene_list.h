#pragma once
// The build's scenes by build index: 0 the splash, 1 the loader, 2 and up the levels.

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
