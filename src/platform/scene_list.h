#pragma once
// Scenes are numbered by build index: the splash is 0, the loader 1, and each level from 2 on.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace salon {

// The builders by build index, as the game registers them at start-up. A builder creates the
// scene's objects through the scene functions; created hooks run once it returns.
class SceneList {
 public:
  using Builder = std::function<void()>;
  void add(std::string name, Builder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
  }
  [[nodiscard]] int count() const { return static_cast<int>(scenes_.size()); }
  [[nodiscard]] bool contains(int index) const { return index >= 0 && index < count(); }
  [[nodiscard]] const std::string& name(int index) const {
    return scenes_.at(static_cast<std::size_t>(index)).name;
  }
  [[nodiscard]] const Builder& builder(int index) const {
    return scenes_.at(static_cast<std::size_t>(index)).build;
  }

 private:
  struct Entry {
    std::string name;
    Builder build;
  };
  std::vector<Entry> scenes_;
};

namespace scenes {

struct ActiveScene {
  int build_index = -1;
  std::string name;
};

[[nodiscard]] int count();
[[nodiscard]] ActiveScene active();
// A request carried out at the end of the frame; the last request of a frame wins. An index
// outside the build is refused with a console message and the current scene stays.
void load(int build_index);

}  // namespace scenes
}  // namespace salon
