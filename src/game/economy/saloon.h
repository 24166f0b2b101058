#pragma once
// A grooming station of the salon (the dryer, the table) that the shop upgrades. It remembers its
// model in the stored settings under "levelSaloon" + its object name and moves to the next model
// when the shop buys it an upgrade.

#include <memory>
#include <string_view>
#include <vector>

#include "game/economy/salon_item.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class Saloon : public ComponentOf<Saloon, SalonItem> {
 public:
  std::vector<std::shared_ptr<Mesh>> saloonProducts;  // plainest first
  bool isntEase = false;  // swap at once, without the shrink-and-grow (a station the pet stands on)

 private:
  [[nodiscard]] const std::vector<std::shared_ptr<Mesh>>& models() const override {
    return saloonProducts;
  }
  [[nodiscard]] std::string_view key_prefix() const override { return "levelSaloon"; }
  [[nodiscard]] bool eases() const override { return !isntEase; }
};

}  // namespace salon
