/*
 * Maps a tween's linear progress p, from 0 to 1, to eased progress. The curves start at 0 and end
 * at 1, and the Back ones leave that range in between.
 */
#include "platform/tween.h"

namespace salon::tween {
namespace {

// Back easings overshoot by about 10 %.
constexpr float kC1 = 1.70158f;
constexpr float kC3 = kC1 + 1.0f;

}  // namespace

float ease(Ease e, float p) {
  switch (e) {
    case Ease::Linear:
      return p;
    case Ease::InOutQuad: {
      if (p < 0.5f) return 2.0f * p * p;
      const float q = 2.0f - 2.0f * p;
      return 1.0f - q * q / 2.0f;
    }
    case Ease::InBack:
      return kC3 * p * p * p - kC1 * p * p;
    case Ease::OutBack: {
      const float q = p - 1.0f;
      return 1.0f + kC3 * q * q * q + kC1 * q * q;
    }
    case Ease::Default:
      break;
  }
  // Default slows towards the end: p = 0.5 gives 0.75.
  const float q = 1.0f - p;
  return 1.0f - q * q;
}

}  // namespace salon::tween
