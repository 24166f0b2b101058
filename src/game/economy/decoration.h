#pragma once
// A decoration of the salon (a plant, the wall art) that the shop upgrades. It remembers its model
// in the stored settings under "levelDecoration" + its object name and moves to the next model when
// the shop buys it an upgrade.

#include <memory>
#include <string_view>
#include <vector>

#include "game/economy/salon_item.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class Decoration : public ComponentOf<Decoration, SalonItem> {
 public:
  std::vector<std::shared_ptr<Mesh>> decorationProducts;  // plainest first

 private:
  [[nodiscard]] const std::vector<std::shared_ptr<Mesh>>& models() const override {
    return decorationProducts;
  }
  [[nodiscard]] std::string_view key_prefix() const override { return "levelDecoration"; }
};

}  // namespace salon
