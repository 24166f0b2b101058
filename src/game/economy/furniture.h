#pragma once
// A piece of the salon's furniture (the sofa, the armchair) that the shop upgrades. It remembers
// its model in the stored settings under "levelFurniture" + its object name and moves to the next
// model when the shop buys it an upgrade.

#include <memory>
#include <string_view>
#include <vector>

#include "game/economy/salon_item.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class Furniture : public ComponentOf<Furniture, SalonItem> {
 public:
  std::vector<std::shared_ptr<Mesh>> furnitureProduct;  // plainest first

 private:
  [[nodiscard]] const std::vector<std::shared_ptr<Mesh>>& models() const override {
    return furnitureProduct;
  }
  [[nodiscard]] std::string_view key_prefix() const override { return "levelFurniture"; }
};

}  // namespace salon
