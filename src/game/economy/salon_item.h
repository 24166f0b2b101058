#pragma once
// The salon's upgradeable items: furniture (the sofa, the armchair), decorations (a plant, the
// wall art) and grooming stations (the dryer, the table). Each shows one of a list of models of
// rising quality, remembers which in the stored settings under its kind's prefix followed by
// its object name, and moves to the next model, with a shrink-and-grow and a burst of stars,
// when the shop buys it an upgrade. The three kinds differ only in the name of their model
// list, their prefix, and the stations' isntEase.

#include <algorithm>
#include <cstddef>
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

// A stored-key prefix given as a template argument: SalonItemOf<Sofa, "levelSofa">.
template <std::size_t N>
struct KeyPrefix {
  char text[N];
  constexpr KeyPrefix(const char (&prefix)[N]) { std::copy_n(prefix, N, text); }
  [[nodiscard]] constexpr std::string_view view() const { return {text, N - 1}; }
};

// A concrete kind: `Item` names its model list in kModels.
template <class Item, KeyPrefix Prefix>
class SalonItemOf : public ComponentOf<Item, SalonItem> {
 protected:
  [[nodiscard]] const std::vector<std::shared_ptr<Mesh>>& models() const override {
    return static_cast<const Item&>(*this).*Item::kModels;
  }
  [[nodiscard]] std::string_view key_prefix() const override { return Prefix.view(); }
};

class Furniture : public SalonItemOf<Furniture, "levelFurniture"> {
 public:
  std::vector<std::shared_ptr<Mesh>> furnitureProduct;  // plainest first
  static constexpr auto kModels = &Furniture::furnitureProduct;
};

class Decoration : public SalonItemOf<Decoration, "levelDecoration"> {
 public:
  std::vector<std::shared_ptr<Mesh>> decorationProducts;  // plainest first
  static constexpr auto kModels = &Decoration::decorationProducts;
};

class Saloon : public SalonItemOf<Saloon, "levelSaloon"> {
 public:
  std::vector<std::shared_ptr<Mesh>> saloonProducts;  // plainest first
  bool isntEase = false;  // swap at once, without the shrink-and-grow (a station the pet stands on)
  static constexpr auto kModels = &Saloon::saloonProducts;

 private:
  [[nodiscard]] bool eases() const override { return !isntEase; }
};

}  // namespace salon
