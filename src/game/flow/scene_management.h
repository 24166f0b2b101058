#pragma once
// Remembers each level as it starts and opens the next, the same or the first level.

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
