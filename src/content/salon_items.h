#pragma once
// The salon items the shop upgrades, each in three models from plain to fancy: the sofa and
// the armchair (furniture), the corner plant and the wall art (decoration), the dryer corner
// and the grooming table (stations). The grooming table carries the free surface around the
// pet and swaps its model without the shrink, since the pet stands on it.

#include <array>
#include <vector>

#include "content/level_data.h"
#include "content/mesh_kit.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {
class Furniture;
class Decoration;
class Saloon;
class UpgradeSystem;
}  // namespace salon

namespace salon::content {

struct SalonItems {
  std::vector<Furniture*> furnitures;  // in the order purchases upgrade them
  std::vector<Decoration*> decorations;
  std::vector<Saloon*> saloons;
  GameObject* star_flow = nullptr;  // the hidden template of the upgrade's stars
};

// Builds the items under `salon` (the room's root). Their meshes are made once for the run and
// shared by every build.
SalonItems build_salon_items(const MeshKit& kit, GameObject& salon);
// Makes the next item's meshes ahead of the first build (about a millisecond each); true once
// every item's are made.
bool prepare_salon_items_step();
// Lets go of the meshes made, so that the next build or step makes them again.
void forget_salon_items();

// The shop on `managers` (with its purchase chime), selling the items at the level's prices
// through the shop screen's buttons and labels (furniture, decoration, stations).
UpgradeSystem& build_upgrade_shop(GameObject& managers, const SalonItems& items,
                                  const ShopData& shop, const std::array<Button*, 3>& buttons,
                                  const std::array<Text*, 3>& prices);

}  // namespace salon::content
