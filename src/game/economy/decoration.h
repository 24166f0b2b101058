#pragma once
// A decoration of the salon (a plant, the wall art) that the shop upgrades. It remembers its model
// in the stored settings under "levelDecoration" + its object name and moves to the next model when
// the shop buys it an upgrade.

#include <memory>
#include <vector>

#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class Decoration : public ComponentOf<Decoration> {
 public:
  std::vector<std::shared_ptr<Mesh>> decorationProducts;  // plainest first
  std::vector<std::shared_ptr<Material>> materialList;    // one per model
  Ref<MeshRenderer> meshFilter;
  Ref<MeshRenderer> meshMaterial;
  int level = 0;  // the model shown; the scene's value is a new player's
  Ref<GameObject> starFlow;

  void Start() override;
  // The next model, with a shrink-and-grow and stars; nothing once at the last model.
  void Upgrade();
};

}  // namespace salon
