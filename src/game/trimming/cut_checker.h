#pragma once
// Tracks how much fur the shaver has cut. For now it carries the list of fur pieces that the
// colouring station clears away; the cutting itself comes with the trimming tools.

#include <vector>

#include "platform/scene.h"

namespace salon {

class CutChecker : public ComponentOf<CutChecker> {
 public:
  static inline Ref<CutChecker> instance;

  std::vector<Ref<GameObject>> cutlist;  // set in the scene

  void Awake() override { instance = this; }
};

}  // namespace salon
