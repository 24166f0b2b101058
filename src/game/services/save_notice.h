#pragma once
// A line over the screen while something the player made cannot be kept: one sentence per
// kind of save that fails (the settings, which hold the money and the level; the photos),
// each once however often the save is retried, gone as soon as a save of that kind works.

#include <string>

#include "platform/files.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class SaveNotice : public ComponentOf<SaveNotice> {
 public:
  Ref<Text> text;          // the notice's words
  Ref<GameObject> banner;  // shown only while there is something to say

  void Start() override { Update(); }
  void Update() override;

  // What the notice says for these problems; empty when there are none.
  [[nodiscard]] static std::string words(const std::vector<files::SaveProblem>& problems);
};

}  // namespace salon
