// The upgrade shop and the salon items: prices and "MAX", the cycling item cursors, what an
// unaffordable purchase leaves alone, the items' models and their shrink-and-grow, and all of
// it read back from the settings file after the game is started again.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/input/pointer_input.h"
#include "game/economy/upgrade_system.h"
#include "game/services/sdk_manager.h"
#include "game/support/level_fixture.h"
#include "platform/mesh_builders.h"
#include "platform/settings.h"
#include "platform/tween.h"
#include "support/analytics_file.h"

namespace salon {
namespace {

constexpr int kModels = 3;

// Models told apart by their pointer; materials likewise.
struct ItemAssets {
  std::vector<std::shared_ptr<Mesh>> models;
  std::vector<std::shared_ptr<Material>> materials;
  ItemAssets() {
    for (int i = 0; i < kModels; ++i) {
      models.push_back(meshes::make_box(glm::vec3(0.2f + 0.1f * static_cast<float>(i))));
      materials.push_back(std::make_shared<Material>());
    }
  }
};

class ShopTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] { build_shop(); };
  }

  // The shop under the upgrade screen's prop group, as in the salon: it starts on first showing.
  void build_shop() {
    items = {};
    GameObject& screen = *level.props[9];
    GameObject& shop_object = create_object("Shop", &screen);
    shop = &shop_object.add_component<UpgradeSystem>();
    shop_object.add_component<AudioSource>();
    auto& chime = shop_object.add_component<AudioManager>();
    chime.clips = {std::make_shared<AudioClip>("chime", std::vector<float>(480, 0.1f))};
    shop->audio = &chime;
    shop->furniturePrice = {100, 250, 500};
    shop->decorationPrice = {80};
    shop->saloonPrice = {150, 350};
    const auto button = [&](const char* name, const char* operation, float x, Ref<Button>& into,
                            Ref<Text>& label) {
      GameObject& b = create_object(name, &level.flow->game_object());
      auto& rect = b.add_component<RectElement>();
      rect.size = {200, 200};
      rect.anchored_position = {x - 540.0f, -560.0f};
      b.transform().set_position({x, 400.0f, 0.0f});
      b.add_component<Image>();
      into = &b.add_component<Button>();
      into->on_click.push_back({shop, operation, {}});
      GameObject& lock = create_object(std::string(name) + "Lock", &b);
      lock.set_active(false);
      // The label sits beside the button, so the lock is the button's only child.
      label = &create_object(std::string(name) + "Price", &level.flow->game_object())
                   .add_component<Text>();
    };
    button("FurnitureBuyButton", "UpgradeFurniture", 200, shop->furniture,
           shop->furniturePriceText);
    button("DecorationBuyButton", "UpgradeDecorations", 540, shop->decoration,
           shop->decorationPriceText);
    button("StationBuyButton", "UpgradeSaloon", 880, shop->saloon, shop->saloonPriceText);

    GameObject& stars = create_object("Stars");
    stars.set_active(false);
    stars.transform().set_local_position({0, 1, 0});
    for (const char* name : {"Sofa", "Armchair", "Bench"})
      shop->furnitures.emplace_back(&item<Furniture>(
          name, stars, [](Furniture& f, const ItemAssets& a) { f.furnitureProduct = a.models; }));
    shop->decorations.emplace_back(&item<Decoration>(
        "Plant", stars,
        [](Decoration& d, const ItemAssets& a) { d.decorationProducts = a.models; }));
    shop->saloons.emplace_back(&item<Saloon>(
        "Dryer", stars, [](Saloon& s, const ItemAssets& a) { s.saloonProducts = a.models; }));
    shop->saloons.emplace_back(&item<Saloon>("Table", stars, [](Saloon& s, const ItemAssets& a) {
      s.saloonProducts = a.models;
      s.isntEase = true;
    }));
  }

  template <class T, class Fill>
  T& item(const char* name, GameObject& stars, Fill fill) {
    GameObject& o = create_object(name);
    auto& r = o.add_component<MeshRenderer>();
    auto& c = o.add_component<T>();
    fill(c, assets);
    c.materialList = assets.materials;
    c.meshFilter = &r;
    c.meshMaterial = &r;
    c.starFlow = &stars;
    items.push_back(&o);
    return c;
  }

  // The model an item shows, by index into the shared assets (-1 for none of them).
  int model_of(const GameObject& o) const {
    const auto* r = o.get_component<MeshRenderer>();
    for (int i = 0; i < kModels; ++i)
      if (r->mesh == assets.models[static_cast<std::size_t>(i)]) {
        EXPECT_EQ(r->shared_material, assets.materials[static_cast<std::size_t>(i)]);
        return i;
      }
    return -1;
  }

  void open_shop(int money) {
    settings::set_int("money", money);
    start_level();
    level.states->UpdateGameState(GameState::Upgrade);
    run_frames(2);
  }
  int money() const { return level.money->money; }
  GameObject& lock(const Ref<Button>& b) const { return b->game_object().transform().child(0); }
  int stars_under(const GameObject& o) const {
    int n = 0;
    // A copy shows at once; the template stays hidden.
    for (GameObject* child : o.transform().children())
      n += child->name() == "Stars" && child->active_self();
    return n;
  }
  void buy_furniture() {
    shop->UpgradeFurniture();
    run_until(now() + 1.0f);  // the count, the shrink and the grow
  }

  // A real start-up on the same data directory: the settings come back from the file.
  void restart_game() {
    engine.reset();
    engine::EngineConfig config;
    config.headless = true;
    config.data_dir = data_dir;
    engine = std::make_unique<engine::Engine>(config);
    start_level();
    level.states->UpdateGameState(GameState::Upgrade);
    run_frames(2);
  }

  ItemAssets assets;
  UpgradeSystem* shop = nullptr;
  std::vector<GameObject*> items;  // Sofa, Armchair, Bench, Plant, Dryer, Table
};

TEST_F(ShopTest, ANewPlayerSeesTheFirstPricesAndTheButtonsFollowTheBalance) {
  open_shop(120);
  EXPECT_EQ(shop->furniturePriceText->text, "$100");
  EXPECT_EQ(shop->decorationPriceText->text, "$80");
  EXPECT_EQ(shop->saloonPriceText->text, "$150") << "every category reads like the money counter";
  EXPECT_TRUE(shop->furniture->interactable);
  EXPECT_TRUE(shop->decoration->interactable);
  EXPECT_FALSE(shop->saloon->interactable);
  EXPECT_FALSE(lock(shop->furniture).active_self());
  EXPECT_TRUE(lock(shop->saloon).active_self());
  for (GameObject* o : items) EXPECT_EQ(model_of(*o), 0) << o->name();

  level.money->money = 150;  // exactly the price
  run_frames(1);
  EXPECT_TRUE(shop->saloon->interactable);
  EXPECT_FALSE(lock(shop->saloon).active_self());

  // Outside the shop the buttons are left as they were.
  level.states->UpdateGameState(GameState::Menu);
  level.money->money = 0;
  run_frames(1);
  EXPECT_TRUE(shop->saloon->interactable);
}

TEST_F(ShopTest, PurchasesCycleThroughTheItemsAndTheLastPriceEndsAtMax) {
  open_shop(5000);
  struct Step {
    const char* price_label;
    int item_cursor;
    std::array<int, 3> models;  // Sofa, Armchair, Bench after the purchase
  } steps[] = {{"$250", 1, {1, 0, 0}}, {"$500", 2, {1, 1, 0}}, {"MAX", 0, {1, 1, 1}}};
  int spent = 0;
  const int prices[] = {100, 250, 500};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    shop->UpgradeFurniture();
    EXPECT_EQ(shop->furniture->interactable, i < 2) << "the last purchase locks the button at once";
    run_until(now() + 1.0f);
    spent += prices[i];
    EXPECT_EQ(shop->furniturePriceText->text, steps[i].price_label);
    EXPECT_EQ(settings::get_int("furnitureLevel", -1), steps[i].item_cursor);
    EXPECT_EQ(settings::get_int("furnitureLevelPrice", -1), i + 1);
    EXPECT_EQ(money(), 5000 - spent);
    EXPECT_EQ(settings::get_int("money", -1), 5000 - spent);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(model_of(*items[static_cast<std::size_t>(k)]), steps[i].models[k]);
  }
  EXPECT_EQ(settings::get_int("levelFurnitureSofa", -1), 1);
  // Each purchase reports the item cursor after it.
  SdkManager::SendEventsBuffer();
  std::vector<int> reported;
  for (const auto& event : test::read_analytics_file(data_dir / "analytics.jsonl"))
    if (event["params"].contains("Furniture"))
      reported.push_back(event["params"]["Furniture"].get<int>());
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 0}));
  // At "MAX" the button stays locked in later frames though the balance would pay.
  run_frames(3);
  EXPECT_FALSE(shop->furniture->interactable);
  EXPECT_TRUE(lock(shop->furniture).active_self());
  EXPECT_TRUE(shop->decoration->interactable) << "the other categories keep their check";
  // A call that comes anyway buys nothing and reads no price past the list.
  shop->UpgradeFurniture();
  run_until(now() + 1.0f);
  EXPECT_EQ(money(), 5000 - spent);
}

TEST_F(ShopTest, AnUnaffordablePurchaseChangesNothing) {
  open_shop(90);
  ASSERT_FALSE(shop->furniture->interactable);
  // Settings are written on the worker: the file is read once its writes are done.
  const auto stored = [&] {
    engine->finish_background_work();
    return nlohmann::json::parse(std::ifstream(data_dir / "settings.json")).dump();
  };
  const std::string before = stored();
  // A player's tap on the locked button, and a direct call.
  auto& pointer = *engine->system<engine::PointerInput>();
  pointer.press({200, 400});
  run_frames(1);
  pointer.release({200, 400});
  run_frames(1);
  shop->UpgradeFurniture();
  run_until(now() + 1.0f);
  EXPECT_EQ(money(), 90);
  EXPECT_EQ(level.flow->moneyText->text, "$90");
  EXPECT_EQ(shop->furniturePriceText->text, "$100");
  EXPECT_EQ(model_of(*items[0]), 0);
  EXPECT_EQ(items[0]->transform().local_scale(), glm::vec3(1.0f));
  EXPECT_EQ(stored(), before);

  // The decoration costs 80: the same tap on its button buys it.
  pointer.press({540, 400});
  run_frames(1);
  pointer.release({540, 400});
  run_until(now() + 1.0f);
  EXPECT_EQ(money(), 10);
  EXPECT_EQ(shop->decorationPriceText->text, "MAX");
  EXPECT_EQ(model_of(*items[3]), 1);
}

TEST_F(ShopTest, AnItemShrinksSwapsWhileOutOfSightAndGrowsBackWithStars) {
  open_shop(5000);
  GameObject& sofa = *items[0];
  sofa.transform().set_local_scale(glm::vec3(0.7f));
  const float t0 = now();
  shop->UpgradeFurniture();
  run_until(t0 + 0.1f);
  EXPECT_GT(sofa.transform().local_scale().x, 0.7f) << "back-in swells first";
  run_until(t0 + 0.25f);
  EXPECT_LT(sofa.transform().local_scale().x, 0.7f);
  EXPECT_EQ(model_of(sofa), 0) << "the old model until it is out of sight";
  EXPECT_EQ(stars_under(sofa), 0);
  run_until(t0 + 0.35f);
  EXPECT_EQ(model_of(sofa), 1);
  EXPECT_EQ(stars_under(sofa), 1);
  run_until(t0 + 0.8f);
  EXPECT_GT(sofa.transform().local_scale().x, 1.0f) << "back-out overshoots";
  run_until(t0 + 1.0f);
  EXPECT_EQ(sofa.transform().local_scale(), glm::vec3(1.0f));
}

TEST_F(ShopTest, TwoQuickUpgradesEndOnTheNewerModelAndTheLastModelIsFinal) {
  open_shop(0);
  auto& sofa = *items[0]->get_component<Furniture>();
  sofa.Upgrade();
  run_frames(3);
  sofa.Upgrade();
  EXPECT_EQ(sofa.level, 2);
  EXPECT_EQ(settings::get_int("levelFurnitureSofa", -1), 2);
  run_until(now() + 1.2f);
  EXPECT_EQ(model_of(*items[0]), 2);
  EXPECT_EQ(stars_under(*items[0]), 2);
  sofa.Upgrade();
  run_frames(2);
  EXPECT_EQ(sofa.level, 2);
  EXPECT_EQ(items[0]->transform().local_scale(), glm::vec3(1.0f))
      << "no animation at the last model";
  EXPECT_EQ(stars_under(*items[0]), 2);
}

TEST_F(ShopTest, AStationWithoutEaseSwapsAtOnceAndStillGetsItsStars) {
  open_shop(5000);
  shop->UpgradeSaloon();  // the dryer, animated
  run_until(now() + 1.0f);
  GameObject& table = *items[5];
  table.transform().set_local_scale(glm::vec3(0.9f));
  shop->UpgradeSaloon();  // the table
  EXPECT_EQ(model_of(table), 1);
  EXPECT_EQ(stars_under(table), 1);
  run_frames(2);
  EXPECT_EQ(table.transform().local_scale(), glm::vec3(0.9f));
  EXPECT_EQ(shop->saloonPriceText->text, "MAX");
  EXPECT_EQ(settings::get_int("saloonLevel", -1), 0) << "the cursor wrapped after the last station";
}

TEST_F(ShopTest, CursorsPricesAndModelsComeBackAfterARestart) {
  open_shop(1000);
  buy_furniture();             // sofa → 1
  shop->UpgradeSaloon();       // dryer → 1
  shop->UpgradeDecorations();  // the only decoration price: "MAX" from now on
  run_until(now() + 1.0f);
  ASSERT_EQ(money(), 670);

  restart_game();
  EXPECT_EQ(money(), 670);
  EXPECT_EQ(shop->furnitureLevel, 1);
  EXPECT_EQ(shop->furnitureLevelPrice, 1);
  EXPECT_EQ(shop->saloonLevel, 1);
  EXPECT_EQ(shop->furniturePriceText->text, "$250");
  EXPECT_EQ(shop->saloonPriceText->text, "$350");
  EXPECT_EQ(shop->decorationPriceText->text, "MAX");
  EXPECT_FALSE(shop->decoration->interactable) << "the balance would pay, but the category is done";
  EXPECT_TRUE(lock(shop->decoration).active_self());
  EXPECT_EQ(model_of(*items[0]), 1);
  EXPECT_EQ(model_of(*items[1]), 0);
  EXPECT_EQ(model_of(*items[3]), 1);
  EXPECT_EQ(model_of(*items[4]), 1);
  // The next furniture purchase goes on with the armchair.
  buy_furniture();
  EXPECT_EQ(model_of(*items[1]), 1);
  EXPECT_EQ(money(), 420);
}

TEST_F(ShopTest, StoredValuesOutsideTheListsAreBroughtBackInRange) {
  settings::set_int("furnitureLevel", 3);  // one past the three items
  settings::set_int("decorationLevelPrice", -2);
  settings::set_int("saloonLevelPrice", 9);
  settings::set_int("levelFurnitureSofa", 5);
  settings::set_int("levelFurnitureArmchair", -3);
  open_shop(5000);
  EXPECT_EQ(shop->furnitureLevel, 0);
  EXPECT_EQ(shop->saloonPriceText->text, "MAX");
  EXPECT_EQ(shop->decorationPriceText->text, "$80");
  EXPECT_EQ(model_of(*items[0]), 2) << "the best model the sofa has";
  EXPECT_EQ(model_of(*items[1]), 0);
  EXPECT_EQ(items[1]->get_component<Furniture>()->level, 0);
  buy_furniture();
  EXPECT_EQ(model_of(*items[0]), 2);
  EXPECT_EQ(money(), 4900);
}

}  // namespace
}  // namespace salon
