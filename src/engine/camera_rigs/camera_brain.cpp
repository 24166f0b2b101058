/*
 * Moves the Camera on the brain's object to the pose of the best live rig, cutting or blending
 * when the choice changes. drive runs once a frame: it picks a rig, lets choose set up the change
 * if the rig differs from the live one, then shows the rig's pose or a mix of it with the pose
 * saved when the blend began. The rig's pose is read anew each time, so a blend heads for where
 * the rig is now. A blend_duration_ of 0 marks that no blend is running.
 */
#include <array>

#include "engine/camera_rigs/pose_blend.h"
#include "platform/camera.h"
#include "platform/camera_rigs.h"
#include "platform/log.h"

namespace salon {
namespace {

constexpr double kEndTolerance = 1e-5;  // seconds

CameraPose shown_pose(const Camera& camera) {
  CameraPose pose;
  pose.position = camera.transform().position();
  pose.rotation = camera.transform().rotation();
  pose.field_of_view = camera.field_of_view;
  pose.near_clip = camera.near_clip;
  pose.far_clip = camera.far_clip;
  return pose;
}

void show(Camera& camera, const CameraPose& pose) {
  camera.transform().set_position_and_rotation(pose.position, pose.rotation);
  camera.field_of_view = pose.field_of_view;
  camera.near_clip = pose.near_clip;
  camera.far_clip = pose.far_clip;
}

// Highest priority; among equals the one most recently made live or given a priority.
CameraRig* pick(std::span<CameraRig* const> rigs) {
  CameraRig* best = nullptr;
  for (CameraRig* rig : rigs) {
    if (!best || rig->priority() > best->priority() ||
        (rig->priority() == best->priority() && rig->recency() > best->recency())) {
      best = rig;
    }
  }
  return best;
}

}  // namespace

// Copies the settings only; the live rig and the progress of a blend stay with the source.
CameraBrain::CameraBrain(const CameraBrain& other)
    : ComponentOf<CameraBrain>(other),
      default_blend(other.default_blend),
      blend_overrides(other.blend_overrides) {}

CameraBlend CameraBrain::blend_between(std::string_view from, std::string_view to) const {
  // Tried in order of how specific they are.
  const std::array<std::pair<std::string_view, std::string_view>, 4> keys{{
      {from, to},
      {kAnyRig, to},
      {from, kAnyRig},
      {kAnyRig, kAnyRig},
  }};
  // The key order outranks the list order: going from A to B, an entry for any rig to B beats one
  // for A to any rig, wherever they stand in the list. Among entries with the same key the first
  // wins.
  for (const auto& [f, t] : keys) {
    for (const BlendOverride& entry : blend_overrides)
      if (entry.from == f && entry.to == t) return entry.blend;
  }
  return default_blend;
}

// Clearing has_chosen_ is what makes the next choice a cut; drive leaves it set when it merely
// runs out of rigs.
void CameraBrain::forget_choice() {
  has_chosen_ = false;
  live_ = nullptr;
  live_name_.clear();
  blend_duration_ = 0.0f;
}

void CameraBrain::choose(CameraRig& rig, const CameraPose& shown) {
  // Looked up before live_name_ is overwritten, as it still holds the rig being left.
  const CameraBlend blend = has_chosen_ ? blend_between(live_name_, rig.game_object().name())
                                        : CameraBlend{0.0f, BlendCurve::Cut};
  live_ = rig;
  live_name_ = rig.game_object().name();
  has_chosen_ = true;
  // Written as a negated comparison so that a NaN duration cuts too.
  if (blend.curve == BlendCurve::Cut || !(blend.duration > 0.0f)) {
    blend_duration_ = 0.0f;
    return;
  }
  // From what the camera shows now, which mid-blend is the blended state.
  blend_from_ = shown;
  blend_elapsed_ = 0.0;
  blend_duration_ = blend.duration;
  blend_curve_ = blend.curve;
}

void CameraBrain::drive(std::span<CameraRig* const> live_rigs, float dt) {
  Camera* camera = game_object().get_component<Camera>();
  if (!camera) {
    if (!warned_no_camera_) {
      log::warn("camera brain on '" + game_object().name() +
                "' has no Camera on its object; it drives nothing");
      warned_no_camera_ = true;
    }
    return;
  }
  CameraRig* rig = pick(live_rigs);
  if (!rig) {
    // The camera stays where it is; the next rig blends from there.
    live_ = nullptr;
    live_name_.clear();
    blend_duration_ = 0.0f;
    return;
  }
  // The frame that starts a blend adds no time, so it normally shows the old pose at p = 0 and
  // movement begins on the next frame.
  if (rig != live_.get()) {
    choose(*rig, shown_pose(*camera));
  } else if (blending()) {
    blend_elapsed_ += dt;
  }
  const CameraPose target = rig->pose();
  if (!blending()) {
    show(*camera, target);
    return;
  }
  // A blend due to end within the clock's rounding ends on this frame, not one frame late.
  const bool done = blend_elapsed_ + kEndTolerance >= blend_duration_;
  // A 0.5 s blend is halfway, p = 0.5, at 0.25 s elapsed; at 0.499995 s it already counts as done,
  // because the tolerance brings it to 0.500005.
  const float p = done ? 1.0f : static_cast<float>(blend_elapsed_ / blend_duration_);
  show(*camera, engine::mix_poses(blend_from_, target, engine::blend_curve_value(blend_curve_, p)));
  // Cleared after the last mix, so later frames show the rig's pose directly.
  if (done) blend_duration_ = 0.0f;
}

}  // namespace salon
