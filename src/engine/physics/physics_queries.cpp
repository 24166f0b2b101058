// Ray and path casts against the synced physics world.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace salon::engine {
namespace {

// Beyond this a float ray loses the precision the hit point needs.
constexpr float kMaxReach = 1e5f;

glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

enum class Triggers {
  Hit,   // triggers take part like solids
  Skip,  // triggers are left out
  Pass,  // triggers are reported up to the nearest solid, which alone stops the cast
};

struct Passed {
  ColliderRecord* record;
  float fraction;
  btVector3 normal;
};

class CastCallback : public btCollisionWorld::RayResultCallback {
 public:
  CastCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, Triggers triggers)
      : from_(from), to_(to), mask_(mask), triggers_(triggers) {
    // Meshes are hit on their front faces; spheres get exact normals.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
              btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
    if (!record || !record->in_world || !record->shape) return false;
    if ((mask_ & (1u << record->layer)) == 0) return false;
    if (triggers_ == Triggers::Skip && record->trigger) return false;
    // A cast that starts inside a solid does not see it.
    const btTransform& placed = object->getWorldTransform();
    const glm::vec3 local = to_glm(placed.invXform(from_));
    if (record->shape->contains(local)) return false;
    // A shape the segment cannot meet, or meets only past the nearest hit so far, is left out:
    // a ray through a dense coat of bubbles would test each of them exactly.
    const float meets = record->shape->earliest_meeting(local, to_glm(placed.invXform(to_)));
    if (meets > 1.0f) return false;
    const bool reported_anyway = triggers_ == Triggers::Pass && record->trigger;
    return reported_anyway || meets <= m_closestHitFraction;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                           bool normal_in_world) override {
    const btCollisionObject* object = result.m_collisionObject;
    auto* record = static_cast<ColliderRecord*>(object->getUserPointer());
    const btMatrix3x3& basis = object->getWorldTransform().getBasis();
    btVector3 normal = normal_in_world ? result.m_hitNormalLocal : basis * result.m_hitNormalLocal;
    if (record->shape->is_mesh()) {
      // Bullet gives a scaled mesh's normal before scaling; a plane's normal scales inversely.
      const glm::vec3 s = record->built_scale;
      const btVector3 local = basis.transpose() * normal;
      normal = basis * (local / btVector3(s.x, s.y, s.z));
    }
    if (triggers_ == Triggers::Pass && record->trigger) {
      passed.push_back({record, result.m_hitFraction, normal});
      return m_closestHitFraction;
    }
    if (result.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = object;
      nearest_normal = normal;
    }
    return m_closestHitFraction;
  }

  btVector3 nearest_normal{0, 1, 0};
  std::vector<Passed> passed;

 private:
  btVector3 from_;
  btVector3 to_;
  std::uint32_t mask_;
  Triggers triggers_;
};

glm::vec3 unit_normal(const btVector3& n) {
  const float length = n.length();
  return length > 1e-12f ? to_glm(n / length) : glm::vec3(0, 1, 0);
}

}  // namespace

std::optional<RaycastHit> PhysicsSystem::raycast(const Ray& ray, float reach, std::uint32_t mask) {
  const float length = glm::length(ray.direction);
  if (!(reach > 0.0f) || !(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
  sync();
  const glm::vec3 direction = ray.direction / length;
  const float span = std::min(reach, kMaxReach);
  const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
  const glm::vec3 end = ray.origin + direction * span;
  const btVector3 to(end.x, end.y, end.z);
  CastCallback callback(from, to, mask, Triggers::Hit);
  impl_->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  const auto* record =
      static_cast<const ColliderRecord*>(callback.m_collisionObject->getUserPointer());
  RaycastHit hit;
  hit.distance = callback.m_closestHitFraction * span;
  hit.point = ray.origin + direction * hit.distance;
  hit.normal = unit_normal(callback.nearest_normal);
  hit.collider = record->collider;
  hit.object = record->object;
  return hit;
}

void PhysicsSystem::cast_path(glm::vec3 from, glm::vec3 to, std::uint32_t mask, bool with_triggers,
                              std::vector<PathHit>& out) {
  out.clear();
  if (from == to) return;
  const btVector3 bt_from(from.x, from.y, from.z);
  const btVector3 bt_to(to.x, to.y, to.z);
  CastCallback callback(bt_from, bt_to, mask, with_triggers ? Triggers::Pass : Triggers::Skip);
  impl_->world.rayTest(bt_from, bt_to, callback);
  const float solid_at = callback.hasHit() ? callback.m_closestHitFraction : 2.0f;

  // A trigger mesh may report several triangles: keep each collider's first.
  std::sort(callback.passed.begin(), callback.passed.end(),
            [](const Passed& a, const Passed& b) { return a.fraction < b.fraction; });
  for (const Passed& p : callback.passed) {
    if (p.fraction > solid_at) break;
    const bool seen = std::any_of(
        out.begin(), out.end(), [&](const PathHit& h) { return h.collider == p.record->collider; });
    if (seen) continue;
    out.push_back({from + (to - from) * p.fraction, unit_normal(p.normal), p.fraction, true,
                   p.record->collider, p.record->object});
  }
  if (callback.hasHit()) {
    const auto* record =
        static_cast<const ColliderRecord*>(callback.m_collisionObject->getUserPointer());
    out.push_back({from + (to - from) * solid_at, unit_normal(callback.nearest_normal), solid_at,
                   false, record->collider, record->object});
  }
}

}  // namespace salon::engine
