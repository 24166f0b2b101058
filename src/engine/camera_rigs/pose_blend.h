#pragma once
// Mixing two camera poses along a blend curve.

#include "platform/camera_rigs.h"

namespace salon::engine {

// The curve's value at p in [0, 1] (p clamped); a cut is 1 everywhere.
[[nodiscard]] float blend_curve_value(BlendCurve curve, float p);

// Position and lens by lerp, rotation by spherical interpolation; t = 0 gives `from`.
[[nodiscard]] CameraPose mix_poses(const CameraPose& from, const CameraPose& to, float t);

}  // namespace salon::engine
