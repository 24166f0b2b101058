#pragma once
// A grooming station of the salon (the dryer, the table) that the shop upgrades. It remembers its
// model in the stored settings under "levelSaloon" + its object name and moves to the next model
// when the shop buys it an upgrade.

#include <memory>
#include <vector>

#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class Saloon : public ComponentOf<Saloon> {
 public:
  std::vector<std::shared_ptr<Mesh>> saloonProducts;    // plainest first
  std::vector<std::shared_ptr<Material>> materialList;  // one per model
  Ref<MeshRenderer> meshFilter;
  Ref<MeshRenderer> meshMaterial;
  int level = 0;          // the model shown; the scene's value is a new player's
  bool isntEase = false;  // swap at once, without the shrink-and-grow (a station the pet stands on)
  Ref<GameObject> starFlow;

  void Start() override;
  // The next model, with a shrink-and-grow and stars; nothing once at the last model.
  void Upgrade();
};

}  // namespace salon
