#include "engine/physics/physics_system.h"

#include <algorithm>
#include <deque>

#include "engine/core/frame_stats.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_access.h"
#include "platform/rendering.h"

namespace salon::engine {
namespace {

constexpr float kMinScale = 1e-6f;
// Contact points closer than this count as touching; Bullet keeps points a little apart too.
constexpr float kTouchDistance = 1e-3f;

std::uint64_t key_of(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

ColliderRecord* record_of(const btCollisionObject* object) {
  return static_cast<ColliderRecord*>(object->getUserPointer());
}

btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool same_scale(glm::vec3 a, glm::vec3 b) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), 1e-5f * glm::max(glm::abs(a), 1.0f)));
}

// The object's world placement, with the shape's centre offset applied at its scale.
btTransform shape_placement(const Transform& transform, glm::vec3 scale, glm::vec3 center) {
  const glm::quat rotation = transform.rotation();
  const glm::vec3 origin = transform.position() + rotation * (scale * center);
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), to_bt(origin));
}

// Both objects active and both colliders enabled: the condition for every contact hook.
bool deliverable(const Ref<Collider>& a, const Ref<Collider>& b) {
  const Collider* ca = a.get();
  const Collider* cb = b.get();
  return ca && cb && ca->is_active_and_enabled() && cb->is_active_and_enabled();
}

struct Began {
  Ref<Collider> a;
  Ref<Collider> b;
  bool trigger;
};

void send(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger) {
  if (!deliverable(self, other)) return;
  GameObject& object = self->game_object();
  // By index: a hook may add components to its own object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    if (!deliverable(self, other)) return;
    Component& c = *object.components()[i];
    if (!c.enabled()) continue;
    if (trigger) {
      c.OnTriggerEnter(*other);
    } else {
      c.OnCollisionEnter(*other);
    }
  }
}

// The broadphase pairs a moving body by bounds it widens by a few centimetres on every side (so
// that the body need not re-enter its tree every step): in a dense coat of bubble triggers one
// loose bubble drifting by is paired with hundreds of them. The narrow test runs only for pairs
// whose own bounds overlap; a pair whose bounds have come apart holds no contact.
void near_pairs_only(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
  const btBroadphaseProxy& a = *pair.m_pProxy0;
  const btBroadphaseProxy& b = *pair.m_pProxy1;
  if (TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

}  // namespace

// Static colliders are in their own group, which their mask leaves out (see add): a bit test
// on the proxies, as a dense coat of static triggers asks it of every neighbour it re-pairs with.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
      (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
    return false;
  const ColliderRecord* ra = record_of(static_cast<const btCollisionObject*>(a->m_clientObject));
  const ColliderRecord* rb = record_of(static_cast<const btCollisionObject*>(b->m_clientObject));
  if (!ra || !rb) return true;
  return !(ra->trigger || rb->trigger) || ra->listens || rb->listens;
}

void DynamicsWorld::saveKinematicState(btScalar step) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject())
      body.saveKinematicState(step);
  }
}

PhysicsSystemImpl::PhysicsSystemImpl() {
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  dispatcher.setNearCallback(&near_pairs_only);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders get their bounds when they are added, moved or reshaped (sync_one), so a
  // step need not recompute the bounds of every one of them.
  world.setForceUpdateAllAabbs(false);
}

PhysicsSystemImpl::~PhysicsSystemImpl() {
  for (auto& [key, record] : records) remove(*record);
}

void PhysicsSystemImpl::sync() {
  // Only what changed since the last sync: no walk over every collider per step and query.
  // A changed object may have been told of again since; its flag lets the next change in.
  std::vector<Ref<GameObject>> objects;
  objects.swap(changed);
  for (const Ref<GameObject>& ref : objects) {
    GameObject* object = ref.get();
    if (!object) continue;
    SceneAccess::physics_told(*object) = false;
    for (const auto& component : object->components()) {
      auto* collider = dynamic_cast<Collider*>(component.get());
      if (!collider) continue;
      const std::uint64_t key = key_of(collider->handle_id());
      // A waiting resize takes this change along when its turn comes.
      auto it = records.find(key);
      if (it != records.end() && !it->second->waiting) queue(key, *it->second);
    }
  }
  // Bodies read their fields (kind, mass, velocity) every sync; they are few.
  std::erase_if(followed, [this](std::uint64_t key) {
    auto it = records.find(key);
    if (it == records.end()) return true;
    queue(key, *it->second);
    return false;
  });
  // Resizes that waited go first, oldest first, while this frame's budget lasts; left waiting,
  // they cost nothing here.
  while (!waiting.empty() && rescales_left > 0) {
    const std::uint64_t key = waiting.front();
    waiting.pop_front();
    auto it = records.find(key);
    if (it == records.end() || !it->second->waiting) continue;  // synced since
    it->second->waiting = false;
    sync_record(key);
  }
  // Kept across the walk: sync_record may erase records, never add to the list.
  std::vector<std::uint64_t> keys;
  keys.swap(queued);
  for (std::uint64_t key : keys) sync_record(key);
}

void PhysicsSystemImpl::queue(std::uint64_t key, ColliderRecord& record) {
  if (record.queued) return;
  record.queued = true;
  queued.push_back(key);
}

void PhysicsSystemImpl::sync_record(std::uint64_t key) {
  auto it = records.find(key);
  if (it == records.end()) return;
  ColliderRecord& record = *it->second;
  record.queued = false;
  Collider* collider = record.collider.get();
  if (!collider) {
    remove(record);
    records.erase(it);
    return;
  }
  if (record.listed && collider->is_active_and_enabled()) {
    if (!sync_one(*collider, record)) {
      if (!record.waiting) waiting.push_back(key);
      record.waiting = true;
      return;
    }
    record.waiting = false;
    if (record.rigid_body.alive() && !record.followed) {
      record.followed = true;
      followed.push_back(key);
    }
  } else {
    remove(record);
  }
}

ColliderRecord& PhysicsSystemImpl::record_for(Collider& collider) {
  const std::uint64_t key = key_of(collider.handle_id());
  auto& slot = records[key];
  if (!slot) {
    slot = std::make_unique<ColliderRecord>();
    slot->serial = next_serial++;
    slot->collider = Ref<Collider>(collider);
    slot->object = Ref<GameObject>(collider.game_object());
    SceneAccess::physics_watched(collider.game_object()) = true;
  }
  queue(key, *slot);
  return *slot;
}

bool PhysicsSystemImpl::sync_one(Collider& collider, ColliderRecord& record) {
  GameObject& object = collider.game_object();
  const Transform& transform = object.transform();

  const bool listened = record.listens;
  if (record.component_count != object.components().size()) {
    record.component_count = object.components().size();
    record.rigid_body = Ref<RigidBody>(object.get_component<RigidBody>());
    record.first_collider =
        object.get_component<Collider>() == &collider && !dynamic_cast<MeshCollider*>(&collider);
    record.listens = std::any_of(object.components().begin(), object.components().end(),
                                 [](const auto& c) { return c->has_trigger_hook(); });
  }
  const RigidBody* body = record.rigid_body.get();
  Motion motion = Motion::Static;
  if (body) motion = body->kind == BodyKind::Dynamic ? Motion::Dynamic : Motion::Kinematic;
  // Triangle meshes cannot be simulated, and an object has one simulated shape: its first.
  if (motion == Motion::Dynamic && !record.first_collider) motion = Motion::Kinematic;
  const float mass = motion == Motion::Dynamic ? std::max(body->mass, 1e-3f) : 0.0f;
  const bool use_gravity = body ? body->use_gravity : true;

  const glm::mat4 matrix = transform.local_to_world();
  const bool moved = matrix != record.synced_matrix;
  const bool reshaped = record.shape_version != collider.shape_version();
  bool rebuilt = false;
  bool refitted = false;
  if (moved || reshaped) {
    const glm::vec3 scale = transform.lossy_scale();
    const bool degenerate = glm::any(glm::lessThan(scale, glm::vec3(kMinScale)));
    const bool rescale =
        !degenerate && !reshaped && record.shape && !same_scale(scale, record.built_scale);
    // A static collider's new size may wait for a later frame's budget, all its changes with it.
    // One joining the world joins at once.
    const bool budgeted = rescale && motion == Motion::Static && record.in_world;
    if (budgeted && rescales_left <= 0) return false;
    record.degenerate = degenerate;
    if (budgeted) --rescales_left;
    if (rescale && record.shape->rescale(scale, motion == Motion::Dynamic)) {
      record.built_scale = scale;
    } else if (!record.degenerate && reshaped && record.shape && record.body &&
               same_scale(scale, record.built_scale) && record.shape->refit(collider)) {
      record.shape_version = collider.shape_version();
      refitted = true;
    } else if (!record.degenerate && (reshaped || !same_scale(scale, record.built_scale))) {
      remove(record);
      record.body.reset();
      record.shape = ColliderShape::build(collider, scale, &mesh_trees);
      record.built_scale = scale;
      record.shape_version = collider.shape_version();
      rebuilt = true;
    }
  }
  if (record.shape && (rebuilt || !record.body || motion != record.motion || mass != record.mass ||
                       use_gravity != record.use_gravity)) {
    record.motion = motion;
    record.mass = mass;
    record.use_gravity = use_gravity;
    rebuild_body(record);
    rebuilt = true;
  }
  if (!record.body) return true;

  record.layer = object.layer();
  const bool was_trigger = record.trigger;
  if (collider.is_trigger != record.trigger || rebuilt) {
    record.trigger = collider.is_trigger;
    const int flags = record.body->getCollisionFlags();
    record.body->setCollisionFlags(record.trigger
                                       ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                       : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  // What the pair filter reads has changed: the collider pairs afresh.
  if (record.in_world && (record.trigger != was_trigger || record.listens != listened))
    remove(record);
  if (moved || rebuilt) place(record, transform, rebuilt);
  if (motion == Motion::Dynamic && (rebuilt || body->velocity != record.synced_velocity)) {
    record.body->setLinearVelocity(to_bt(body->velocity));
    record.synced_velocity = body->velocity;
  }

  if (record.degenerate) {
    remove(record);
  } else if (!record.in_world) {
    add(record);
  } else if (moved || refitted) {
    update_bounds(record);
  }
  return true;
}

void PhysicsSystemImpl::update_bounds(ColliderRecord& record) {
  btRigidBody& body = *record.body;
  if (record.motion != Motion::Static) {
    world.updateSingleAabb(&body);
    return;
  }
  // A static collider keeps bounds that hold it: the broadphase only culls, so bounds a little
  // large cost nothing but a pair or a ray candidate that the exact test turns down. Each new
  // bounds re-enters the broadphase's tree and pairs with every neighbour there, so a bubble
  // shrinking keeps its old bounds and one growing takes some room to grow into.
  btVector3 low;
  btVector3 high;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), low, high);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  low -= threshold;
  high += threshold;
  btBroadphaseProxy* proxy = body.getBroadphaseHandle();
  const bool held = proxy->m_aabbMin.x() <= low.x() && proxy->m_aabbMin.y() <= low.y() &&
                    proxy->m_aabbMin.z() <= low.z() && proxy->m_aabbMax.x() >= high.x() &&
                    proxy->m_aabbMax.y() >= high.y() && proxy->m_aabbMax.z() >= high.z();
  if (held) return;
  const btVector3 room = (high - low) * kBoundsRoom;
  world.getBroadphase()->setAabb(proxy, low - room, high + room, world.getDispatcher());
}

void PhysicsSystemImpl::rebuild_body(ColliderRecord& record) {
  remove(record);
  btCollisionShape& shape = record.shape->shape();
  btVector3 inertia(0, 0, 0);
  if (record.mass > 0.0f) shape.calculateLocalInertia(record.mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(record.mass, nullptr, &shape, inertia);
  record.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *record.body;
  body.setUserPointer(&record);
  if (record.motion == Motion::Kinematic) {
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  if (record.motion != Motion::Static) body.setActivationState(DISABLE_DEACTIVATION);
  if (record.motion == Motion::Dynamic && !record.use_gravity) {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  record.synced_matrix = glm::mat4(0.0f);
}

void PhysicsSystemImpl::place(ColliderRecord& record, const Transform& transform, bool jump) {
  const Collider* collider = record.collider.get();
  const btTransform placement = shape_placement(transform, record.built_scale, collider->center);
  record.body->setWorldTransform(placement);
  // A kinematic body's velocity comes from its last two placements, so it pushes what it meets.
  if (jump || record.motion != Motion::Kinematic) {
    record.body->setInterpolationWorldTransform(placement);
  }
  record.synced_matrix = transform.local_to_world();
}

void PhysicsSystemImpl::add(ColliderRecord& record) {
  if (record.in_world || !record.body) return;
  // Pairs where at least one side moves: static colliders do not see each other.
  const bool fixed = record.motion == Motion::Static;
  const int group = fixed ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
  const int mask = fixed ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                         : btBroadphaseProxy::AllFilter;
  world.addRigidBody(record.body.get(), group, mask);
  if (record.motion != Motion::Static) record.body->setActivationState(DISABLE_DEACTIVATION);
  record.in_world = true;
}

void PhysicsSystemImpl::remove(ColliderRecord& record) {
  if (!record.in_world) return;
  world.removeRigidBody(record.body.get());
  record.in_world = false;
}

void PhysicsSystemImpl::step(float seconds) {
  sync();
  world.stepSimulation(seconds, 0);
  write_back();
  detect_contacts();
}

void PhysicsSystemImpl::write_back() {
  // Only bodies are simulated, and every body is followed.
  for (std::uint64_t key : followed) {
    auto it = records.find(key);
    if (it == records.end()) continue;
    ColliderRecord& record = *it->second;
    if (!record.in_world || record.motion != Motion::Dynamic) continue;
    Collider* collider = record.collider.get();
    if (!collider) continue;
    Transform& transform = collider->transform();
    const btTransform& placed = record.body->getWorldTransform();
    const btQuaternion q = placed.getRotation();
    const glm::quat rotation(q.w(), q.x(), q.y(), q.z());
    const glm::vec3 origin = to_glm(placed.getOrigin());
    transform.set_position_and_rotation(origin - rotation * (record.built_scale * collider->center),
                                        rotation);
    record.synced_matrix = transform.local_to_world();
    if (auto* body = collider->game_object().get_component<RigidBody>()) {
      body->velocity = to_glm(record.body->getLinearVelocity());
      record.synced_velocity = body->velocity;
    }
  }
}

void PhysicsSystemImpl::detect_contacts() {
  std::set<std::pair<std::uint64_t, std::uint64_t>> now;
  std::vector<Began> began;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    bool touch = false;
    for (int k = 0; k < manifold->getNumContacts() && !touch; ++k) {
      touch = manifold->getContactPoint(k).getDistance() <= kTouchDistance;
    }
    if (!touch) continue;
    const ColliderRecord* a = record_of(manifold->getBody0());
    const ColliderRecord* b = record_of(manifold->getBody1());
    if (!a || !b) continue;
    const auto key = std::minmax(a->serial, b->serial);
    if (!now.insert(key).second || touching.count(key)) continue;
    const bool trigger = a->trigger || b->trigger;
    // Triggers need a body on either side (the pair filter already ensures one); solids a
    // simulated one.
    const bool counts = trigger ? (a->motion != Motion::Static || b->motion != Motion::Static)
                                : (a->motion == Motion::Dynamic || b->motion == Motion::Dynamic);
    if (counts) began.push_back({a->collider, b->collider, trigger});
  }
  touching = std::move(now);
  for (const Began& pair : began) {
    send(pair.a, pair.b, pair.trigger);
    send(pair.b, pair.a, pair.trigger);
  }
}

// ---- PhysicsSystem -----------------------------------------------------------------------

namespace {
PhysicsSystem* g_current = nullptr;
}

PhysicsSystem::PhysicsSystem()
    : impl_(std::make_unique<PhysicsSystemImpl>()), previous_(g_current) {
  g_current = this;
}

PhysicsSystem::~PhysicsSystem() { g_current = previous_; }

PhysicsSystem& PhysicsSystem::current() {
  SALON_ASSERT(g_current, "no physics is running; create an engine::Engine first");
  return *g_current;
}

PhysicsSystem* PhysicsSystem::current_or_null() { return g_current; }

void PhysicsSystem::collider_enabled(Collider& collider) {
  impl_->record_for(collider).listed = true;
}

void PhysicsSystem::collider_destroyed(const Collider& collider) {
  // Any running physics may hold it (handles are unique across them).
  const std::uint64_t key = key_of(collider.handle_id());
  for (PhysicsSystem* physics = g_current; physics; physics = physics->previous_) {
    auto& records = physics->impl_->records;
    auto it = records.find(key);
    if (it == records.end()) continue;
    physics->impl_->remove(*it->second);
    records.erase(it);
  }
}

void PhysicsSystem::object_changed(GameObject& object) {
  if (!g_current || SceneAccess::physics_told(object)) return;
  SceneAccess::physics_told(object) = true;
  g_current->impl_->changed.emplace_back(object);
}

void PhysicsSystem::collider_disabled(Collider& collider) {
  auto it = impl_->records.find(key_of(collider.handle_id()));
  if (it == impl_->records.end()) return;
  it->second->listed = false;
  impl_->remove(*it->second);
}

void PhysicsSystem::begin_frame() { impl_->rescales_left = kRescalesPerFrame; }

void PhysicsSystem::physics_step(float step) { impl_->step(step); }

void PhysicsSystem::scene_built() { scene_joining_ = true; }

// (Destroyed colliders leave at their destruction: see collider_destroyed.)
void PhysicsSystem::end_of_frame() {
  if (scene_joining_) {
    scene_joining_ = false;
    const FramePartTimer timed("colliders joining");
    // A new scene's colliders join the world in its load, with the pairs they start in: a
    // coat of 1,400 bubble triggers takes some 10 ms to insert and pair, which would otherwise
    // stall the scene's first frame of play. No contact is reported until the first step.
    impl_->sync();
    impl_->world.updateAabbs();
    impl_->world.computeOverlappingPairs();
  }
}

void PhysicsSystem::sync() { impl_->sync(); }

void PhysicsSystem::prepare_mesh_tree(const Mesh& mesh) {
  if (mesh.triangle_count() > 0)
    (void)ColliderShape::build_mesh(mesh, glm::vec3(1.0f), &impl_->mesh_trees);
}

std::size_t PhysicsSystem::mesh_trees_built() const { return impl_->mesh_trees.builds(); }

void PhysicsSystem::set_gravity(glm::vec3 gravity) { impl_->world.setGravity(to_bt(gravity)); }

std::size_t PhysicsSystem::collider_count() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->records.begin(), impl_->records.end(),
                    [](const auto& entry) { return entry.second->in_world; }));
}

}  // namespace salon::engine
