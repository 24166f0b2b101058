/*
 * Makes a fixed set of inactive copies at Start and lends out the first one found inactive.
 */
#include "game/trimming/object_pool.h"

namespace salon {

void ObjectPool::Start() {
  pooledObjects.clear();
  for (int i = 0; i < amountToPool; ++i) {
    GameObject& copy = instantiate(*objectToPool);
    copy.transform().set_parent(&game_object(), true);
    copy.set_active(false);
    pooledObjects.emplace_back(&copy);
  }
}

GameObject* ObjectPool::GetPooledObject() {
  // amountToPool must not grow after Start: at() throws past the last copy made.
  for (int i = 0; i < amountToPool; ++i) {
    GameObject& piece = *pooledObjects.at(static_cast<std::size_t>(i));
    if (!piece.active_in_hierarchy()) {
      // Being active marks the piece as taken for later requests.
      piece.set_active(true);
      return &piece;
    }
  }
  return nullptr;
}

}  // namespace salon
