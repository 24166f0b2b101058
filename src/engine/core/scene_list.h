#pragma once
// Scene builders by build index. A builder creates the scene's objects through the platform's
// scene functions; created hooks run once it returns.

#include <functional>
#include <string>
#include <vector>

namespace salon::engine {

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

}  // namespace salon::engine
