#pragma once
// A piece of the salon's furniture (the sofa, the armchair) that the shop upgrades. It remembers
// its model in the stored settings under "levelFurniture" + its object name and moves to the next
// model when the shop buys it an upgrade.

#include <memory>
#include <vector>

#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class Furniture : public ComponentOf<Furniture> {
 public:
  std::vector<std::shared_ptr<Mesh>> furnitureProduct;  // plainest first
  Ref<MeshRenderer> meshFilter;
  std::vector<std::shared_ptr<Material>> materialList;  // one per model
  Ref<MeshRenderer> meshMaterial;
  int level = 0;  // the model shown; the scene's value is a new player's
  Ref<GameObject> starFlow;

  void Start() override;
  // The next model, with a shrink-and-grow and stars; nothing once at the last model.
  void Upgrade();
};

}  // namespace salon
