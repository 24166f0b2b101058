/*
 * Turns a blend's progress into a weight and mixes two poses by it; the camera brain feeds the
 * first function's result to the second as t.
 */
#include "engine/camera_rigs/pose_blend.h"

#include <algorithm>

#include "engine/camera_rigs/rotation.h"
#include "platform/math.h"

namespace salon::engine {

float blend_curve_value(BlendCurve curve, float p) {
  p = std::clamp(p, 0.0f, 1.0f);
  switch (curve) {
    case BlendCurve::Cut:
      return 1.0f;
    case BlendCurve::Linear:
      return p;
    case BlendCurve::EaseInOut:
      // Smoothstep, with zero slope at both ends: p = 0.25 gives 0.15625 and p = 0.5 gives 0.5.
      return p * p * (3.0f - 2.0f * p);
  }
  // A value with no case above acts as a cut.
  return 1.0f;
}

CameraPose mix_poses(const CameraPose& from, const CameraPose& to, float t) {
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  CameraPose out;
  out.position = from.position + (to.position - from.position) * t;
  out.rotation = math::slerp(from.rotation, to.rotation, t);
  out.field_of_view = lerp(from.field_of_view, to.field_of_view);
  out.near_clip = lerp(from.near_clip, to.near_clip);
  out.far_clip = lerp(from.far_clip, to.far_clip);
  return out;
}

}  // namespace salon::engine
