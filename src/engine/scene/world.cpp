/*
 * Owns the scene's objects and drives their life: creation, copying, waking, frame hooks and
 * deferred destruction. A component gets Awake once, OnEnable when it becomes active, and Start
 * before its first frame hook; refresh_activation carries visibility down the tree and triggers
 * the first two. destroy only marks and queues, and flush_destroyed later runs the hooks and frees
 * the objects. Hooks may change the scene during a walk, so loops that call them mostly go by
 * index or over a copy. Cached component lists are kept in step by component_joined and
 * components_leaving.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/scene/scene_access.h"

namespace salon::engine {
namespace {
World* g_current = nullptr;

// Parents come before their descendants, which is also the order in which flush_destroyed runs
// their hooks.
void collect_subtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (GameObject* child : root.transform().children()) collect_subtree(*child, out);
}
}  // namespace

// Worlds nest like a stack, so they must be destroyed in reverse order of creation for g_current
// to be restored correctly.
World::World() : previous_(g_current) { g_current = this; }

World::~World() {
  // Destroyed hooks run for everything still alive, kept objects included.
  for (auto& object : objects_) SceneAccess::destroy_pending(*object) = true;
  // With every object marked beforehand, a destroy() call from a hook on one of them returns at
  // once instead of queueing it.
  for (auto& object : objects_) run_destroyed_hooks(*object);
  // Freed while g_current still names this world, so component destructors can reach it.
  objects_.clear();
  g_current = previous_;
}

World& World::current() {
  SALON_ASSERT(g_current, "no scene world exists; create an Engine (or a World in tests) first");
  return *g_current;
}

World* World::current_or_null() { return g_current; }

GameObject& World::create(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(std::move(name)));
  structure_changed();
  GameObject& object = *objects_.back();
  if (parent) object.transform().set_parent(parent, false);
  // set_parent refreshes as well, but a root never goes through it.
  refresh_activation(object);
  return object;
}

namespace {

// Copies one node, then its children, and records each old and new handle id in map. Created hooks
// must be suspended by the caller, or components would wake before their references are remapped.
GameObject& copy_node(World& world, const GameObject& original, GameObject* parent,
                      ReferenceMap& map, std::vector<Component*>& copies) {
  GameObject& copy = world.create(original.name(), nullptr);
  map.add(original.handle_id(), copy.handle_id());
  copy.set_tag(original.tag());
  copy.set_layer(original.layer());
  // Writes the flag alone; the refresh below applies it once the parent is linked.
  SceneAccess::set_active_self(copy, original.active_self());
  copy.transform().set_local_position(original.transform().local_position());
  copy.transform().set_local_rotation(original.transform().local_rotation());
  copy.transform().set_local_scale(original.transform().local_scale());
  if (parent) copy.transform().set_parent(parent, false);
  world.refresh_activation(copy);
  for (const auto& component : original.components()) {
    std::unique_ptr<Component> clone = component->clone();
    map.add(component->handle_id(), clone->handle_id());
    copies.push_back(clone.get());
    Component& attached = *clone;
    SceneAccess::components(copy).push_back(std::move(clone));
    // Owner and list entry both come before the notice: component_joined reads the owner and
    // compares the component with the back of its list.
    SceneAccess::set_owner(attached, &copy);
    world.on_component_attached(attached);
  }
  for (GameObject* child : original.transform().children())
    copy_node(world, *child, &copy, map, copies);
  return copy;
}

}  // namespace

// Builds the whole copy asleep, remaps its references, places it and only then wakes it, so no
// Awake sees a half-built tree or a temporary position.
GameObject& World::instantiate(const GameObject& original, GameObject* parent,
                               std::optional<Placement> at) {
  suspend_created_hooks();
  ReferenceMap map;
  std::vector<Component*> copies;
  GameObject& copy = copy_node(*this, original, nullptr, map, copies);
  // A separate pass, because a component may refer to a node that copy_node reaches later; by now
  // map holds every pair.
  for (Component* c : copies) c->remap_references(map);
  if (parent) {
    copy.transform().set_parent(parent, false);
  } else if (at) {
    copy.transform().set_position_and_rotation(at->position, at->rotation);
  } else {
    // The copy is a root, so world values become its local ones. An original at local x 2 under an
    // unrotated, unscaled parent at x 10 is copied to x 12.
    copy.transform().set_position_and_rotation(original.transform().position(),
                                               original.transform().rotation());
    copy.transform().set_local_scale(original.transform().lossy_scale());
  }
  refresh_activation(copy);
  resume_created_hooks(&copy);
  return copy;
}

// The mark keeps an object from being queued twice. Nothing is freed here, so hooks may destroy
// their own object.
void World::destroy(GameObject& object) {
  if (object.destroy_pending()) return;
  SceneAccess::destroy_pending(object) = true;
  destroy_queue_.emplace_back(object);
}

void World::keep_across_loads(GameObject& object) {
  // unload_scene looks for the keep mark on roots only, so a child has to leave its parent,
  // holding its world pose.
  if (object.transform().parent()) object.transform().set_parent(nullptr, true);
  SceneAccess::keep_on_load(object) = true;
}

// Suspensions nest: with two open, the first resume lowers the count to 1 and wakes nothing. Given
// a root, the last resume wakes that subtree; given null, it wakes the whole scene.
void World::resume_created_hooks(GameObject* subtree_root) {
  SALON_ASSERT(created_hooks_suspended_ > 0, "resume_created_hooks without a matching suspend");
  if (--created_hooks_suspended_ > 0) return;
  if (subtree_root) {
    wake_subtree(*subtree_root);
    return;
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& object = *objects_[i];
    if (object.transform().parent() == nullptr) wake_subtree(object);
  }
}

void World::wake_subtree(GameObject& object) {
  if (!object.active_in_hierarchy()) return;
  // Only components that have never been created: kept objects are already live.
  auto& components = SceneAccess::components(object);
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    // An earlier component's hook may have hidden the object.
    if (!object.active_in_hierarchy()) return;
    // The has_awoken test also passes over components that a hook attached during this loop, which
    // on_component_attached has already activated.
    if (c.enabled() && !c.has_awoken()) activate_component(c);
  }
  // Copy: a created hook may re-parent or add children.
  std::vector<GameObject*> children = object.transform().children();
  for (GameObject* child : children) wake_subtree(*child);
}

void World::on_component_attached(Component& component) {
  component_joined(component);
  GameObject& object = component.game_object();
  // The new component may have frame hooks or need its Start, so the object must be walked again.
  SceneAccess::frame_walk_idle(object) = false;
  if (object.active_in_hierarchy() && component.enabled()) activate_component(component);
}

// Runs Awake if it is still due, then OnEnable, and queues Start. While hooks are suspended, a
// component that has not awoken is left untouched for wake_subtree to pick up.
void World::activate_component(Component& component) {
  if (!component.has_awoken()) {
    if (created_hooks_suspended_ > 0) return;  // the copy or scene is not complete yet
    // Set before the call, so code reached from inside Awake cannot run it a second time.
    SceneAccess::awoken(component) = true;
    component.Awake();
  }
  // A created hook may have hidden its own object.
  if (!component.game_object().active_in_hierarchy() || !component.enabled()) return;
  component.OnEnable();
  // Disabling and re-enabling before Start queues a second entry, which run_pending_starts skips
  // once the first has started the component.
  if (!component.has_started()) pending_starts_.emplace_back(component);
}

void World::became_active(GameObject& object) {
  auto& components = SceneAccess::components(object);
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    if (!object.active_in_hierarchy()) return;
    if (c.enabled()) activate_component(c);
  }
}

void World::became_inactive(GameObject& object) {
  auto& components = SceneAccess::components(object);
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    // A component that never awoke got no OnEnable, so it gets no OnDisable either.
    if (c.enabled() && c.has_awoken()) c.OnDisable();
  }
}

// Recomputes visibility from the object's own flag and its parent's state. An object with
// active_self true under a hidden parent stays hidden, and is shown when the parent's refresh
// reaches it.
void World::refresh_activation(GameObject& object) {
  GameObject* parent = object.transform().parent();
  const bool now = object.active_self() && (parent == nullptr || parent->active_in_hierarchy());
  // No change here means none for the descendants through this object, so the walk stops.
  if (now == object.active_in_hierarchy()) return;
  SceneAccess::active_in_hierarchy(object) = now;
  SceneAccess::frame_walk_idle(object) = false;
  // Parents before children: the created hooks of a subtree run top-down.
  if (now) {
    became_active(object);
  } else {
    became_inactive(object);
  }
  // A copy, because hooks run further down may re-parent children and alter the original list.
  std::vector<GameObject*> children = object.transform().children();
  for (GameObject* child : children) refresh_activation(*child);
}

void World::on_component_enabled_changed(Component& component, bool enabled) {
  SceneAccess::frame_walk_idle(component.game_object()) = false;
  if (!component.game_object().active_in_hierarchy()) return;
  if (enabled) {
    // The first enable of a component that was attached disabled also runs its Awake here.
    activate_component(component);
  } else if (component.has_awoken()) {
    component.OnDisable();
  }
}

void World::run_pending_starts() {
  // New entries may be queued by the started hooks themselves; they run in this pass.
  std::vector<Ref<Component>> waiting;
  for (std::size_t i = 0; i < pending_starts_.size(); ++i) {
    Component* c = pending_starts_[i].get();
    // Null when the component died after being queued; already started when for_each_active got to
    // it first or the entry is a duplicate.
    if (!c || c->has_started()) continue;
    if (!c->is_active_and_enabled()) {
      // Disabled or hidden for now; the entry is carried over to the next pass.
      waiting.push_back(pending_starts_[i]);
      continue;
    }
    SceneAccess::started(*c) = true;
    c->Start();
  }
  pending_starts_ = std::move(waiting);
}

namespace {

// Nothing of the object's would run in a walk of the frame hooks: each component has started,
// or waits disabled for an enable (which clears the mark), and keeps the empty hooks.
bool idle_in_frame_walks(const GameObject& object) {
  // An object without components counts as idle too; attaching one clears the mark.
  return std::all_of(object.components().begin(), object.components().end(), [](const auto& c) {
    return !c->has_frame_hooks() && (c->has_started() || !c->enabled());
  });
}

}  // namespace

// Calls hook on each enabled component of the visible objects. Objects created by a hook are
// appended to objects_ and so are met in the same walk.
void World::for_each_active(const std::function<void(Component&)>& hook) {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // The raw pointer outlives a reallocation of objects_, which a hook can cause by creating
    // objects; a reference to the list element would not.
    GameObject* object = objects_[i].get();
    if (!object->active_in_hierarchy() || SceneAccess::frame_walk_idle(*object)) continue;
    auto& components = SceneAccess::components(*object);
    bool walked = true;
    for (std::size_t k = 0; k < components.size(); ++k) {
      Component& c = *components[k];
      if (!object->active_in_hierarchy()) {
        walked = false;
        break;
      }
      if (!c.enabled()) continue;
      // Catches components activated since run_pending_starts, so that no frame hook comes before
      // Start.
      if (!c.has_started()) {
        SceneAccess::started(c) = true;
        c.Start();
        // Start may have disabled the component or hidden its object.
        if (!c.is_active_and_enabled()) continue;
      }
      hook(c);
    }
    // Marked only after a whole walk of it: a hook may have added or enabled a component since.
    if (walked && object->active_in_hierarchy() && idle_in_frame_walks(*object))
      SceneAccess::frame_walk_idle(*object) = true;
  }
}

void World::visit_active(const std::function<void(Component&)>& visit) const {
  visit_list(attached_list(), visit);
}

World::ComponentList World::attached_list() const {
  // Reused until the structure version moves. A rebuild makes a new vector, so a walk still
  // holding the old list is not disturbed.
  if (all_attached_.version == structure_version_) return all_attached_.items;
  auto list = std::make_shared<std::vector<Component*>>();
  for (const auto& object : objects_)
    for (const auto& c : object->components()) list->push_back(c.get());
  all_attached_.version = structure_version_;
  all_attached_.items = std::move(list);
  return all_attached_.items;
}

// One list per key, built on first use in object order and then component order. The matcher is
// stored with the list so that component_joined can test newcomers later.
World::ComponentList World::attached_list(std::type_index key,
                                          bool (*matches)(const Component&)) const {
  TypedList& list = attached_by_type_[key];
  if (!list.built) {
    list.matches = matches;
    auto items = std::make_shared<std::vector<Component*>>();
    for (const auto& object : objects_)
      for (const auto& c : object->components())
        if (list.belongs_here(*c)) items->push_back(c.get());
    list.items = std::move(items);
    list.built = true;
  }
  return list.items;
}

// Asks the matcher once per concrete type and remembers the answer, so the result may depend only
// on the component's type, not on its state.
bool World::TypedList::belongs_here(const Component& c) {
  auto [it, fresh] = belongs.try_emplace(&typeid(c), false);
  if (fresh) it->second = matches(c);
  return it->second;
}

// Copy on write: if a walk still shares the vector, the edit goes to a fresh copy and the walk
// keeps the old one.
std::vector<Component*>& World::TypedList::editable() {
  if (items.use_count() > 1) items = std::make_shared<std::vector<Component*>>(*items);
  return *items;
}

void World::component_joined(Component& component) {
  structure_changed();
  const GameObject& object = component.game_object();
  // Appending keeps scene order only for the last component of the last object. One added to the
  // third object of ten belongs in the middle, so the lists it matches are rebuilt on next use.
  const bool last_in_scene = !objects_.empty() && objects_.back().get() == &object &&
                             object.components().back().get() == &component;
  for (auto& [key, list] : attached_by_type_) {
    if (!list.built || !list.belongs_here(component)) continue;
    if (last_in_scene) {
      list.editable().push_back(&component);
    } else {
      list.built = false;
    }
  }
}

void World::components_leaving() {
  const auto leaving = [](const Component* c) { return c->game_object().destroy_pending(); };
  for (auto& [key, list] : attached_by_type_) {
    // Tested first, so a list that loses nothing is not copied by editable() while a walk holds
    // it.
    if (list.built && std::any_of(list.items->begin(), list.items->end(), leaving))
      std::erase_if(list.editable(), leaving);
  }
}

void World::visit_list(const ComponentList& list, const std::function<void(Component&)>& visit) {
  // The list is held for the walk, so a visit that changes the scene cannot pull it away. It
  // holds every attached component and is filtered here, so switching components on and off
  // (a coat's renderers, every frame) never rebuilds it; what a visit disables or hides is
  // skipped from then on, and what it enables or shows further on is met, as on a fresh walk.
  for (Component* c : *list)
    if (c->enabled() && c->game_object().active_in_hierarchy()) visit(*c);
}

void World::fixed_update() {
  for_each_active([](Component& c) { c.FixedUpdate(); });
}

void World::update() {
  for_each_active([](Component& c) { c.Update(); });
}

void World::run_destroyed_hooks(GameObject& object) {
  auto& components = SceneAccess::components(object);
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    // A component that never ran Awake gets no OnDestroy.
    if (c.has_awoken()) c.OnDestroy();
  }
}

void World::flush_destroyed() {
  // Destroyed hooks may ask for more destruction; those go in the same flush.
  // A queued subtree may hold objects that were queued themselves, or that an earlier hook
  // queued: each object's hooks run once (objects stay in place until remove_marked).
  bool any = false;
  std::unordered_set<const GameObject*> hooks_ran;
  // The size is read again each round, so objects queued by hooks are handled in this flush.
  for (std::size_t i = 0; i < destroy_queue_.size(); ++i) {
    GameObject* root = destroy_queue_[i].get();
    // The reference is empty if the object is already gone.
    if (!root) continue;
    std::vector<GameObject*> subtree;
    collect_subtree(*root, subtree);
    for (GameObject* object : subtree) {
      if (!hooks_ran.insert(object).second) continue;
      // Children of a queued root may not be marked yet, and remove_marked goes by the mark alone.
      SceneAccess::destroy_pending(*object) = true;
      run_destroyed_hooks(*object);
    }
    any = true;
  }
  destroy_queue_.clear();
  if (any) remove_marked();
}

// Only roots are queued, since the flush takes their descendants along; the children of a kept
// root therefore survive with it.
void World::unload_scene() {
  for (auto& object : objects_) {
    if (object->transform().parent() == nullptr && !object->kept_across_loads()) destroy(*object);
  }
  flush_destroyed();
}

void World::remove_marked() {
  structure_changed();
  // Has to precede the erase below, because the test reads each component's owner.
  components_leaving();
  // Detach marked roots from surviving parents, then drop every marked object at once.
  for (auto& object : objects_) {
    if (!object->destroy_pending()) continue;
    GameObject* parent = object->transform().parent();
    // Only a surviving parent needs unlinking, as its children list would otherwise hold a
    // dangling pointer; a marked parent goes in the same erase.
    if (parent && !parent->destroy_pending()) {
      auto& siblings = SceneAccess::children(parent->transform());
      siblings.erase(std::remove(siblings.begin(), siblings.end(), object.get()), siblings.end());
      SceneAccess::parent(object->transform()) = nullptr;
    }
  }
  std::erase_if(objects_,
                [](const std::unique_ptr<GameObject>& o) { return o->destroy_pending(); });
}

std::vector<GameObject*> World::object_list() const {
  std::vector<GameObject*> list;
  list.reserve(objects_.size());
  for (const auto& object : objects_) list.push_back(object.get());
  return list;
}

// Prefers the first active object with the name and falls back to the first hidden one; null when
// none matches.
GameObject* World::find(std::string_view name) const {
  GameObject* fallback = nullptr;
  for (const auto& object : objects_) {
    if (object->name() != name) continue;
    if (object->active_in_hierarchy()) return object.get();
    if (!fallback) fallback = object.get();
  }
  return fallback;
}

}  // namespace salon::engine
