#pragma once
// Private to the physics folder: the Bullet world and the record kept for each collider.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/collider_shape.h"
#include "platform/physics.h"

namespace salon::engine {

enum class Motion { Static, Kinematic, Dynamic };

// One collider's presence in the physics world.
struct ColliderRecord {
  std::uint64_t serial = 0;  // stable pair key; never reused
  Ref<Collider> collider;
  Ref<GameObject> object;
  std::unique_ptr<ColliderShape> shape;
  std::unique_ptr<btRigidBody> body;
  std::uint64_t shape_version = 0;
  glm::vec3 built_scale{0.0f};
  glm::mat4 synced_matrix{0.0f};  // the object's world matrix as last pushed or written back
  glm::vec3 synced_velocity{0.0f};
  Motion motion = Motion::Static;
  bool use_gravity = true;
  float mass = 0.0f;
  bool trigger = false;  // as the last step saw it
  int layer = 0;
  bool degenerate = false;  // an axis of the world scale is below 1e-6
  bool in_world = false;
  bool listed = false;  // enabled on an active object, as its activation hooks said
  // Components are never removed one by one, so the body lookup holds while the count does.
  std::size_t component_count = 0;
  Ref<RigidBody> rigid_body;
  bool first_collider = false;  // the object's first collider: the one a dynamic body drives
};

// Lets every pair through that could matter: at least one side moves (Bullet's defaults
// would drop kinematic–static pairs, which the tools' triggers rely on).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PhysicsSystemImpl {
  PhysicsSystemImpl();
  ~PhysicsSystemImpl();

  void sync();
  void sync_one(Collider& collider, ColliderRecord& record);
  ColliderRecord& record_for(Collider& collider);
  void rebuild_body(ColliderRecord& record);
  void place(ColliderRecord& record, const Transform& transform, bool jump);
  void add(ColliderRecord& record);
  void remove(ColliderRecord& record);
  void step(float seconds);
  void write_back();
  void detect_contacts();
  void prune_dead();

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;  // before the world, which keeps a pointer to it
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::unordered_map<std::uint64_t, std::unique_ptr<ColliderRecord>> records;  // by collider
  std::uint64_t next_serial = 1;
  std::set<std::pair<std::uint64_t, std::uint64_t>> touching;  // pairs touching after last step
};

}  // namespace salon::engine
