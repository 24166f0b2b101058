#pragma once
// What the salon's three kinds of upgradeable item share: a list of models of rising quality
// with a material each, one of them shown, its index kept in the stored settings under the
// kind's prefix and the item's object name, and the upgrade to the next model with a
// shrink-and-grow and a burst of stars. Furniture, Decoration and Saloon keep their own
// fields and call these with them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon::salon_item {

struct Fields {
  const std::vector<std::shared_ptr<Mesh>>& models;
  const std::vector<std::shared_ptr<Material>>& materials;
  Ref<MeshRenderer> meshFilter;    // gets the model's mesh
  Ref<MeshRenderer> meshMaterial;  // gets the model's material
  int& level;
  Ref<GameObject> starFlow;  // a hidden template; each copy is shown under the item
};

// "levelFurniture" + "Sofa" → "levelFurnitureSofa": no separator.
[[nodiscard]] std::string key(std::string_view prefix, const Component& item);

// Reads the stored model index (the scene's level is the default) and shows that model.
void start(const Component& item, Fields fields, std::string_view prefix);

// Puts model `level` on the mesh holder and its material on the renderer.
void show(const Fields& fields);

// Moves on to the next model, unless the item already shows its last. `show_now` puts the
// then current model on screen; it is called once the item has shrunk out of sight, or at
// once when `animate` is false.
void upgrade(Component& item, Fields fields, std::string_view prefix, bool animate,
             std::function<void()> show_now);

}  // namespace salon::salon_item
