#pragma once
// The level's screen: one UICanvas at the world origin that also carries the UIController
// (money copies are re-parented under it, so it keeps an identity world transform). It holds
// the screens' UI prop groups, the done button, the progress strip, the money bar, the turn
// buttons, the thought balloon, the tutorial's hands and texts, and the panels over them all.

#include <array>
#include <vector>

#include "content/level_data.h"
#include "content/level_panels.h"
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {
class UIController;
class ProgressController;
class AlbumController;
class BeforeAfter;
}  // namespace salon

namespace salon::content {

struct LevelUi {
  GameObject* canvas = nullptr;
  UIController* controller = nullptr;

  // UI prop groups by their `stateProbs` entry.
  GameObject* colour_panel = nullptr;     // 1
  GameObject* accessory_panel = nullptr;  // 6
  GameObject* showroom = nullptr;         // 7
  GameObject* menu = nullptr;             // 8
  GameObject* shop = nullptr;             // 9
  GameObject* gallery = nullptr;          // 10

  Button* done_button = nullptr;
  GameObject* done_button_pos = nullptr;
  ProgressController* progress = nullptr;
  GameObject* money_bar = nullptr;
  Text* money_text = nullptr;
  GameObject* money_logo = nullptr;
  GameObject* money_logo_prefab = nullptr;
  GameObject* turner = nullptr;
  GameObject* think_balloon = nullptr;
  GameObject* comp_button = nullptr;
  BeforeAfter* before_after = nullptr;
  AlbumController* album = nullptr;
  // The shop's buy buttons and price labels: furniture, decoration, stations.
  std::array<Button*, 3> shop_buttons{};
  std::array<Text*, 3> shop_prices{};

  // Tutorial hints.
  Text* tutorial_text = nullptr;
  Text* acc_text = nullptr;
  GameObject* hand = nullptr;
  SimpleAnimation* hand_infinity = nullptr;
  SimpleAnimation* hold_anim = nullptr;
  GameObject* infinity = nullptr;
  GameObject* hand_spray_pos = nullptr;
  GameObject* nozzle_spot = nullptr;
  GameObject* foam_spot = nullptr;
  GameObject* acc_list_pos = nullptr;
  GameObject* start_button = nullptr;
  GameObject* spray_colour_button = nullptr;

  // Settings, pause, quit and the photo viewer, over everything.
  LevelPanels panels;
};

// Where the hints' hands go, in reference-canvas pixels (origin bottom left) as each station's
// view shows them: the spray can at rest and the pet in the colouring view, the water nozzle at
// rest and the foamed pet in the bath view.
struct HintSpots {
  glm::vec2 spray_can{0.0f};
  glm::vec2 pet{0.0f};
  glm::vec2 water_nozzle{0.0f};
  glm::vec2 foam{0.0f};
};

// `level.shop` gives the price labels their first text.
LevelUi build_level_ui(const LevelData& level, const HintSpots& spots);

}  // namespace salon::content
