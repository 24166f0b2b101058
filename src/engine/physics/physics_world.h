#pragma once
// Private to the physics folder: the Bullet world and the record kept for each collider.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/collider_shape.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/static_broadphase.h"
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
  // A component of the object may hear of trigger contacts. A trigger pair where neither side
  // listens does nothing, and is left out: a loose bubble drifting through the coat's
  // triggers would otherwise pair with hundreds of them.
  bool listens = true;
  bool queued = false;    // in the next sync's list
  bool waiting = false;   // its resize waits for a later frame's budget
  bool followed = false;  // on an object with a body: looked at in every sync
};

// Lets every pair through that could matter: at least one side moves (Bullet's defaults
// would drop kinematic–static pairs, which the tools' triggers rely on), and a pair with a
// trigger has a side that listens for it.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet saves the kinematic bodies' placements every step by walking every collision object;
// a coat of thousands of static triggers made that walk far dearer than the few bodies it is
// for. Here it walks the bodies added as moving ones, which every kinematic body is: a body's
// kind changes only by building it anew and adding it again.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void saveKinematicState(btScalar step) override;
};

struct PhysicsSystemImpl {
  PhysicsSystemImpl();
  ~PhysicsSystemImpl();

  void sync();
  void queue(std::uint64_t key, ColliderRecord& record);
  void sync_record(std::uint64_t key);
  // False when the collider's change waits for the next frame's rescale budget.
  bool sync_one(Collider& collider, ColliderRecord& record);
  ColliderRecord& record_for(Collider& collider);
  void rebuild_body(ColliderRecord& record);
  void place(ColliderRecord& record, const Transform& transform, bool jump);
  // The broadphase bounds after a change; see kBoundsRoom.
  void update_bounds(ColliderRecord& record);
  void add(ColliderRecord& record);
  void remove(ColliderRecord& record);
  void step(float seconds);
  void write_back();
  void detect_contacts();

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  StaticBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;  // before the world, which keeps a pointer to it
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::unordered_map<std::uint64_t, std::unique_ptr<ColliderRecord>> records;  // by collider
  // What the next sync looks at: the records it was told of (by key, so an erased record
  // leaves no dangling entry), the objects that changed, and the records with a body.
  std::vector<std::uint64_t> queued;
  std::vector<Ref<GameObject>> changed;
  std::vector<std::uint64_t> followed;
  // Static colliders whose new size waits for a later frame's budget (see kRescalesPerFrame).
  std::deque<std::uint64_t> waiting;
  int rescales_left = PhysicsSystem::kRescalesPerFrame;
  // New bounds of a static collider reach this share of its size past it on every side.
  static constexpr float kBoundsRoom = 0.25f;
  std::uint64_t next_serial = 1;
  std::set<std::pair<std::uint64_t, std::uint64_t>> touching;  // pairs touching after last step
  // Outlives the scenes: a level built again, or a tree made ahead, copies its trees.
  MeshTrees mesh_trees;
};

}  // namespace salon::engine
