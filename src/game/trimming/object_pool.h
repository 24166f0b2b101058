#pragma once
// A fixed set of ready-made copies of one template (falling fur tufts), handed out on request.
// A copy is free while it is not active in the hierarchy; the pool never switches one off: a
// handed-out copy frees itself (the template turns its object off) or goes with its parent.

#include <vector>

#include "platform/scene.h"

namespace salon {

class ObjectPool : public ComponentOf<ObjectPool> {
 public:
  static inline Ref<ObjectPool> SharedInstance;

  std::vector<Ref<GameObject>> pooledObjects;  // the copies, in creation order
  Ref<GameObject> objectToPool;                // set in the scene
  int amountToPool = 0;                        // set in the scene

  void Awake() override { SharedInstance = this; }
  void Start() override;

  // The lowest free copy, activated; null when every copy is in use.
  [[nodiscard]] GameObject* GetPooledObject();
};

}  // namespace salon
