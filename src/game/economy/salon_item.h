#pragma once
// What the salon's three kinds of upgradeable item share: a list of models of rising quality
// with a material each, one of them shown, its index kept in the stored settings under the
// kind's prefix and the item's object name, and the upgrade to the next model with a
// shrink-and-grow and a burst of stars. Each kind names its own list of models and its prefix.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class SalonItem : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materialList;  // one per model
  Ref<MeshRenderer> meshFilter;                         // gets the model's mesh
  Ref<MeshRenderer> meshMaterial;                       // gets the model's material
  int level = 0;             // the model shown; the scene's value is a new player's
  Ref<GameObject> starFlow;  // a hidden template; each copy is shown under the item

  // Reads the stored model index (the scene's level is the default) and shows that model.
  void Start() override;
  // The next model, with a shrink-and-grow and stars; nothing once at the last model.
  void Upgrade();

 protected:
  // The kind's models, plainest first.
  [[nodiscard]] virtual const std::vector<std::shared_ptr<Mesh>>& models() const = 0;
  // "levelFurniture" + "Sofa" → "levelFurnitureSofa": no separator.
  [[nodiscard]] virtual std::string_view key_prefix() const = 0;
  // False: an upgrade swaps the model at once, without the shrink-and-grow.
  [[nodiscard]] virtual bool eases() const { return true; }

 private:
  [[nodiscard]] std::string key() const;
  [[nodiscard]] int model_count() const { return static_cast<int>(models().size()); }
  // Puts model `level` on the mesh holder and its material on the renderer.
  void show();
  void stars();
};

}  // namespace salon
