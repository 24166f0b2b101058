#pragma once
// The salon upgrade shop: three categories (furniture, decoration, stations), each with a buy
// button, a price label and a list of prices used one per purchase. A purchase upgrades the
// category's next item, cycling through its items, and spends the price; once its prices are
// used up the category shows "MAX" for good. The cursors live in the stored settings.

#include <string>
#include <vector>

#include "game/economy/salon_item.h"
#include "platform/camera_rigs.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class AudioManager;

class UpgradeSystem : public ComponentOf<UpgradeSystem> {
 public:
  std::vector<Ref<Furniture>> furnitures;  // in the order purchases upgrade them
  std::vector<Ref<Decoration>> decorations;
  std::vector<Ref<Saloon>> saloons;
  // Item cursors: which item the next purchase upgrades.
  int furnitureLevel = 0;
  int decorationLevel = 0;
  int saloonLevel = 0;
  // Price cursors: index of the next price; equal to the price list's size once the category
  // has reached "MAX".
  int furnitureLevelPrice = 0;
  int decorationLevelPrice = 0;
  int saloonLevelPrice = 0;
  Ref<AudioManager> audio;  // clip 0: the purchase
  std::vector<int> furniturePrice;
  std::vector<int> decorationPrice;
  std::vector<int> saloonPrice;
  Ref<Button> furniture;
  Ref<Button> decoration;
  Ref<Button> saloon;
  Ref<Text> furniturePriceText;
  Ref<Text> decorationPriceText;
  Ref<Text> saloonPriceText;
  // The shop's camera rig and the point it looks at: a purchase pans the view onto the item it
  // upgraded, so that the player sees the new model grow. Either may be absent.
  Ref<CameraRig> shop_rig;
  Ref<GameObject> shop_focus;

  void Start() override;
  void Update() override;

  // The three buy buttons.
  void UpgradeFurniture();
  void UpgradeDecorations();
  void UpgradeSaloon();

  bool invoke(std::string_view operation, const OperationArg& arg) override;

  // A price as every category's label shows it: "$" and the digits.
  [[nodiscard]] static std::string price_label(int price);

 private:
  struct Category;
  Category category(int which);
  void buy(const Category& c);
  void frame(const GameObject& item);
};

}  // namespace salon
