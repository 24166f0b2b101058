#pragma once
// User-interface widgets. Group fader: an opacity that multiplies the alpha of its subtree.

#include "platform/scene.h"

namespace salon {

class GroupFader : public ComponentOf<GroupFader> {
 public:
  // 0 (invisible) to 1; nested faders multiply.
  float alpha = 1.0f;
};

}  // namespace salon
