/*
 * Works out the pose a rig asks for: position from its follow or track body, then rotation towards
 * look_at, then the lens values. Without a body, a follow target or path points, the position
 * falls back to the rig's own transform. pose moves nothing itself; the camera brain applies the
 * result, and uses the recency kept here to settle ties in priority.
 */
#include "engine/camera_rigs/rotation.h"
#include "engine/camera_rigs/track_path.h"
#include "platform/camera_rigs.h"
#include "platform/log.h"

namespace salon {
namespace {

// One sequence for every rig of the process, so any two rigs compare by recency.
std::uint64_t g_recency = 0;

}  // namespace

void CameraRig::set_priority(int priority) {
  priority_ = priority;
  // Counts even when the priority is unchanged, so setting it again moves the rig ahead of its
  // equals.
  recency_ = ++g_recency;
}

FollowBody& CameraRig::set_follow_body(FollowBody body) { return body_.emplace<FollowBody>(body); }

TrackBody& CameraRig::set_track_body(TrackBody body) {
  // A new track may warn again if it is empty as well.
  warned_empty_track_ = false;
  return body_.emplace<TrackBody>(std::move(body));
}

void CameraRig::OnEnable() { recency_ = ++g_recency; }

void CameraRig::remap_references(const ReferenceMap& map) {
  follow = map.remap(follow);
  look_at = map.remap(look_at);
}

glm::vec3 CameraRig::track_position(const TrackBody& track) const {
  const std::optional<glm::vec3> point = engine::point_along_path(track.path, track.path_position);
  if (!point) {
    if (!warned_empty_track_) {
      log::warn("camera rig '" + game_object().name() +
                "': its track body has no path points; it stays at its own position");
      warned_empty_track_ = true;
    }
    return transform().position();
  }
  const GameObject* parent = transform().parent();
  // Path points are in the parent's space, so moving the rig itself does not move its track.
  return parent ? parent->transform().transform_point(*point) : *point;
}

glm::vec3 CameraRig::body_position() const {
  if (const FollowBody* body = follow_body()) {
    const GameObject* target = follow.get();
    if (!target) return transform().position();
    // The offset turns with the target: with the target at (10, 0, 0) turned 180 degrees about y,
    // an offset of (0, 2, -5) gives (10, 2, 5).
    return target->transform().position() + target->transform().rotation() * body->follow_offset;
  }
  if (const TrackBody* track = track_body()) return track_position(*track);
  return transform().position();
}

CameraPose CameraRig::pose() const {
  CameraPose pose;
  pose.position = body_position();
  pose.rotation = transform().rotation();
  if (const GameObject* target = look_at.get()) {
    // Aims from the body's position, which can differ from the rig's transform.
    const glm::vec3 direction = target->transform().position() - pose.position;
    // A target at the camera's own position gives no direction: keep the rig's rotation.
    if (glm::dot(direction, direction) > 1e-12f) {
      // The rig's own forward serves as up when the target is straight above or below, where world
      // up gives no sideways direction.
      pose.rotation = engine::look_rotation(direction, glm::vec3(0, 1, 0),
                                            transform().rotation() * glm::vec3(0, 0, 1));
    }
  }
  pose.field_of_view = field_of_view;
  pose.near_clip = near_clip;
  pose.far_clip = far_clip;
  return pose;
}

}  // namespace salon
