#pragma once
// The falling fur tufts are made up front, a fixed number of copies of one template, so a cut
// never pays for creating objects; each request hands one out. A copy that is inactive in the
// hierarchy counts as free. The pool itself never deactivates one: a copy in use frees itself
// (the template's own logic turns its object off) or is destroyed along with its parent.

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
