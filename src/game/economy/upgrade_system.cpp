#include "game/economy/upgrade_system.h"

#include <cmath>
#include <functional>
#include <string>

#include "game/economy/money_controller.h"
#include "game/flow/state_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/named_operations.h"
#include "game/services/sdk_manager.h"
#include "platform/assert.h"
#include "platform/log.h"
#include "platform/renderers.h"
#include "platform/settings.h"
#include "platform/tween.h"

namespace salon {

// One category's fields, by reference, so the three share one road.
struct UpgradeSystem::Category {
  const char* analytics_key;  // "Furniture", "Decor", "Station"
  const char* item_key;       // stored item cursor
  const char* price_key;      // stored price cursor
  int& item_cursor;
  int& price_cursor;
  const std::vector<int>& prices;
  Ref<Button> button;
  Ref<Text> label;
  int item_count;
  std::function<void(int)> upgrade_item;
  std::function<const GameObject*(int)> item_object;

  [[nodiscard]] bool available() const { return price_cursor < static_cast<int>(prices.size()); }
  [[nodiscard]] int price() const { return prices[static_cast<std::size_t>(price_cursor)]; }
  [[nodiscard]] std::string price_label() const { return UpgradeSystem::price_label(price()); }
};

namespace {

template <class Item>
std::function<void(int)> upgrade_of(const std::vector<Ref<Item>>& items) {
  return [&items](int i) { items[static_cast<std::size_t>(i)]->Upgrade(); };
}

template <class Item>
std::function<const GameObject*(int)> object_of(const std::vector<Ref<Item>>& items) {
  return [&items](int i) -> const GameObject* {
    const Ref<Item>& item = items[static_cast<std::size_t>(i)];
    return item ? &item->game_object() : nullptr;
  };
}

constexpr float kPanSeconds = 0.8f;
// Where a framed item's middle sits: this share of the half-height above the screen's centre,
// clear of the shop board over the lower third.
constexpr float kFramedHeight = 0.3f;

// The button's first child covers it while the shop cannot sell that category.
void set_pressable(const Ref<Button>& button, bool pressable) {
  button->interactable = pressable;
  Transform& t = button->game_object().transform();
  if (t.child_count() > 0) t.child(0).set_active(!pressable);
}

void show_max(const Ref<Button>& button, const Ref<Text>& label) {
  label->text = "MAX";
  set_pressable(button, false);
}

// Stored cursors come from a file the player's device keeps; a value this shop has no entry
// for would read past its lists, so it is brought back in range and reported.
int checked_cursor(const char* key, int value, int end, int fallback) {
  if (value >= 0 && value <= end) return value;
  log::warn("settings: \"" + std::string(key) + "\" is " + std::to_string(value) +
            ", outside 0 to " + std::to_string(end) + "; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace

// Every category reads like the money counter, so a price compares at a glance with the
// balance above it.
std::string UpgradeSystem::price_label(int price) { return "$" + std::to_string(price); }

UpgradeSystem::Category UpgradeSystem::category(int which) {
  switch (which) {
    case 0:
      return {"Furniture",
              "furnitureLevel",
              "furnitureLevelPrice",
              furnitureLevel,
              furnitureLevelPrice,
              furniturePrice,
              furniture,
              furniturePriceText,
              static_cast<int>(furnitures.size()),
              upgrade_of(furnitures),
              object_of(furnitures)};
    case 1:
      return {"Decor",
              "decoLevel",
              "decorationLevelPrice",
              decorationLevel,
              decorationLevelPrice,
              decorationPrice,
              decoration,
              decorationPriceText,
              static_cast<int>(decorations.size()),
              upgrade_of(decorations),
              object_of(decorations)};
    default:
      return {"Station",
              "saloonLevel",
              "saloonLevelPrice",
              saloonLevel,
              saloonLevelPrice,
              saloonPrice,
              saloon,
              saloonPriceText,
              static_cast<int>(saloons.size()),
              upgrade_of(saloons),
              object_of(saloons)};
  }
}

void UpgradeSystem::Start() {
  for (int which = 0; which < 3; ++which) {
    Category c = category(which);
    SALON_ASSERT(c.item_count > 0 || c.prices.empty(),
                 "give the shop at least one item for every category that has prices");
    c.item_cursor = settings::get_int(c.item_key, c.item_cursor);
    c.price_cursor = settings::get_int(c.price_key, c.price_cursor);
    const int items_end = c.item_count > 0 ? c.item_count - 1 : 0;
    c.item_cursor = checked_cursor(c.item_key, c.item_cursor, items_end, 0);
    const int prices_end = static_cast<int>(c.prices.size());
    c.price_cursor = checked_cursor(c.price_key, c.price_cursor, prices_end,
                                    c.price_cursor < 0 ? 0 : prices_end);
  }
  for (int which = 0; which < 3; ++which) {
    const Category c = category(which);
    if (c.available()) {
      c.label->text = c.price_label();
      set_pressable(c.button, true);
    } else {
      show_max(c.button, c.label);
    }
  }
}

void UpgradeSystem::Update() {
  if (StateManager::instance->eState != GameState::Upgrade) return;
  const int money = MoneyController::instance->money;
  for (int which = 2; which >= 0; --which) {  // stations, decoration, furniture
    const Category c = category(which);
    if (!c.available())
      set_pressable(c.button, false);
    else
      set_pressable(c.button, money >= c.price());
  }
}

void UpgradeSystem::buy(const Category& c) {
  // The buttons are pressable only when the sale can go through; a call that comes anyway
  // (a category at "MAX", a balance that no longer covers the price) must not read past the
  // price list nor spend money the player does not have.
  if (!c.available() || MoneyController::instance->money < c.price()) return;
  audio->Play(0);
  if (const GameObject* item = c.item_object(c.item_cursor)) frame(*item);
  c.upgrade_item(c.item_cursor);
  const int price = c.price();
  ++c.item_cursor;
  MoneyController::instance->UpdateMoney(-price);
  ++c.price_cursor;
  settings::set_int(c.price_key, c.price_cursor);
  if (c.available())
    c.label->text = c.price_label();
  else
    show_max(c.button, c.label);
  if (c.item_cursor == c.item_count) c.item_cursor = 0;
  settings::set_int(c.item_key, c.item_cursor);
  SdkManager::SendShopEvents(c.analytics_key, c.item_cursor);
}

void UpgradeSystem::frame(const GameObject& item) {
  if (!shop_rig || !shop_focus) return;
  glm::vec3 middle = item.transform().position();
  if (const auto* renderer = item.get_component<MeshRenderer>(); renderer && renderer->mesh)
    middle = item.transform().transform_point(renderer->mesh->bounds().center());
  // Aimed a little under the item, the item shows above the middle of the screen.
  const glm::vec3 eye = shop_rig->transform().position();
  const float lift = kFramedHeight * std::tan(glm::radians(shop_rig->field_of_view) * 0.5f) *
                     glm::distance(eye, middle);
  tween::kill(*shop_focus);
  tween::move(*shop_focus, middle - glm::vec3(0.0f, lift, 0.0f), kPanSeconds);
}

void UpgradeSystem::UpgradeFurniture() { buy(category(0)); }
void UpgradeSystem::UpgradeDecorations() { buy(category(1)); }
void UpgradeSystem::UpgradeSaloon() { buy(category(2)); }

bool UpgradeSystem::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<UpgradeSystem> kOperations[] = {
      {"UpgradeFurniture", &UpgradeSystem::UpgradeFurniture},
      {"UpgradeDecorations", &UpgradeSystem::UpgradeDecorations},
      {"UpgradeSaloon", &UpgradeSystem::UpgradeSaloon},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
