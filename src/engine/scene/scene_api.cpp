// The platform's scene functions, acting on the current world.

#include "engine/scene/world.h"

namespace salon {

GameObject& create_object(std::string name, GameObject* parent) {
  return engine::World::current().create(std::move(name), parent);
}

// The copy becomes a root at the original's world position, rotation and scale.
GameObject& instantiate(const GameObject& original) {
  return engine::World::current().instantiate(original, nullptr);
}

// The pose is in world space; the scale is the original's local one.
GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation) {
  return engine::World::current().instantiate(original, nullptr,
                                              engine::World::Placement{position, rotation});
}

// Local values are kept, so the copy sits relative to the new parent.
GameObject& instantiate(const GameObject& original, GameObject& parent) {
  return engine::World::current().instantiate(original, &parent);
}

// Only marks and queues; the object stays valid until the world flushes.
void destroy(GameObject& object) { engine::World::current().destroy(object); }

// A reference whose object is already gone is ignored.
void destroy(Ref<GameObject> object) {
  if (GameObject* o = object.get()) destroy(*o);
}

void dont_destroy_on_load(GameObject& object) {
  engine::World::current().keep_across_loads(object);
}

std::vector<GameObject*> all_objects() { return engine::World::current().object_list(); }

GameObject* find_object(std::string_view name) { return engine::World::current().find(name); }

}  // namespace salon
