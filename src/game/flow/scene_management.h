#pragma once
// Notes which level is starting, and later loads the one after it, this one again, or the
// very first level.

#include "platform/scene.h"
#include "platform/scene_list.h"

namespace salon {

class SceneManagement : public ComponentOf<SceneManagement> {
 public:
  void Start() override;
  void NextLevel();
  void RestartLevel();
  void GoFirst();
  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  scenes::ActiveScene scene;
};

}  // namespace salon
