#pragma once
// Camera rigs: virtual cameras that the main camera follows. Each frame (after particles, before
// destructions) a CameraBrain on the main camera's object picks the live rig of highest priority
// and writes that rig's pose and lens into its Camera, blending for a while when the choice
// changes. A rig is live while it is active in the hierarchy and enabled.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/scene.h"

namespace salon {

// World placement and lens, as a rig asks for it or as the camera shows it.
struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float field_of_view = 60.0f;  // vertical, degrees
  float near_clip = 0.1f;
  float far_clip = 100.0f;
};

// Sits at the follow target's position plus the offset turned by the target's rotation, so the
// offset is in the target's own axes (it does not scale with the target).
struct FollowBody {
  glm::vec3 follow_offset{0.0f};
};

// Rides a polyline. The points are in the rig's parent space (world space for a top-level rig),
// so a track laid under a moving platform moves with it. `path_position` is the distance along
// the path from its first point, in the same units, clamped to the path's length.
struct TrackBody {
  std::vector<glm::vec3> path;
  float path_position = 0.0f;
};

class CameraRig : public ComponentOf<CameraRig> {
 public:
  // Lens handed to the camera while this rig drives it.
  float field_of_view = 60.0f;  // vertical, degrees
  float near_clip = 0.1f;
  float far_clip = 100.0f;

  // The follow body's target; without one a follow body keeps the rig's own position.
  Ref<GameObject> follow;
  // Aim: while this target lives the rig turns to face it (world up kept up); otherwise the rig
  // keeps its own rotation.
  Ref<GameObject> look_at;

  [[nodiscard]] int priority() const { return priority_; }
  // Any call, even with the current value, makes this rig the most recent for tie-breaks.
  void set_priority(int priority);

  // Body: none (the rig's own position, until one is set), follow-with-offset, or track.
  // Setting one replaces the other.
  FollowBody& set_follow_body(FollowBody body = {});
  TrackBody& set_track_body(TrackBody body = {});
  // The body of that kind, or null when the rig has another kind or none.
  [[nodiscard]] FollowBody* follow_body() { return std::get_if<FollowBody>(&body_); }
  [[nodiscard]] const FollowBody* follow_body() const { return std::get_if<FollowBody>(&body_); }
  [[nodiscard]] TrackBody* track_body() { return std::get_if<TrackBody>(&body_); }
  [[nodiscard]] const TrackBody* track_body() const { return std::get_if<TrackBody>(&body_); }

  [[nodiscard]] bool is_live() const { return is_active_and_enabled(); }
  // Grows each time the rig is made live or given a priority; the larger one wins a tie.
  [[nodiscard]] std::uint64_t recency() const { return recency_; }

  // Where the rig would put the camera now, from its body, aim and lens.
  [[nodiscard]] CameraPose pose() const;

  void OnEnable() override;
  void remap_references(const ReferenceMap& map) override;

 private:
  [[nodiscard]] glm::vec3 body_position() const;
  [[nodiscard]] glm::vec3 track_position(const TrackBody& track) const;

  std::variant<std::monostate, FollowBody, TrackBody> body_;
  int priority_ = 10;
  std::uint64_t recency_ = 0;
  mutable bool warned_empty_track_ = false;
};

enum class BlendCurve {
  Cut,        // jump at once, whatever the duration
  Linear,     // p
  EaseInOut,  // smoothstep, 3p² − 2p³
};

struct CameraBlend {
  float duration = 1.0f;  // seconds of game time; 0 or less is a cut
  BlendCurve curve = BlendCurve::EaseInOut;
};

// A blend for one change of rig, by the rigs' object names; "*" stands for any rig.
struct BlendOverride {
  std::string from;
  std::string to;
  CameraBlend blend;
};

class CameraBrain : public ComponentOf<CameraBrain> {
 public:
  static constexpr std::string_view kAnyRig = "*";

  CameraBrain() = default;
  // A copy takes the settings, not what the original was showing.
  CameraBrain(const CameraBrain& other);

  CameraBlend default_blend;
  std::vector<BlendOverride> blend_overrides;

  // The blend for a change from one rig to another. The most specific entry wins: from and to
  // both named, then "*" to the rig, then the rig to "*", then "*" to "*"; among equals the
  // first listed; the default blend when none fits. `from` is empty when no rig was showing.
  [[nodiscard]] CameraBlend blend_between(std::string_view from, std::string_view to) const;

  // The rig the camera follows now (the blend's destination while blending); none before the
  // first choice or while no rig is live.
  [[nodiscard]] Ref<CameraRig> live_rig() const { return live_; }
  [[nodiscard]] bool blending() const { return blend_duration_ > 0.0f; }

  // Called by the camera-rig system each frame with the live rigs: picks the rig, advances the
  // blend by dt seconds and writes the Camera on this object.
  void drive(std::span<CameraRig* const> live_rigs, float dt);
  // Called when a scene is unloaded: a brain kept across the load cuts to its first choice in
  // the new level.
  void forget_choice();

 private:
  void choose(CameraRig& rig, const CameraPose& shown);

  Ref<CameraRig> live_;
  std::string live_name_;  // the live rig's name when chosen: the "from" of the next blend
  bool has_chosen_ = false;
  CameraPose blend_from_;
  double blend_elapsed_ = 0.0;   // seconds; double so that summed frame steps reach the end
  float blend_duration_ = 0.0f;  // seconds; 0 when not blending
  BlendCurve blend_curve_ = BlendCurve::Linear;
  bool warned_no_camera_ = false;
};

}  // namespace salon
