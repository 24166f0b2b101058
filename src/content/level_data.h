#pragma once
// Per-level content: how the dog looks, whether the level teaches, how the photo is framed,
// how many bubbles the bathing stations use, and the shop's prices and a new player's
// starting values. Read from levels.json, which is built into the binary.

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace salon::content {

enum class EarStyle { Floppy, Pointy, Round };

struct DogLook {
  glm::vec4 fur_color{1.0f, 0.93f, 0.82f, 1.0f};    // the fluffy coat the shaver cuts
  glm::vec4 body_color{0.93f, 0.74f, 0.55f, 1.0f};  // the patches on the shorn dog
  EarStyle ears = EarStyle::Floppy;
};

struct ShopData {
  // Prices in purchase order, per category; a category at the end of its list shows "MAX".
  std::vector<int> furniture_prices{100, 200, 400};
  std::vector<int> decoration_prices{100, 200, 400};
  std::vector<int> station_prices{150, 300, 600};
  // A new player's cursors (item and price) per category.
  int furniture_level = 0;
  int decoration_level = 0;
  int station_level = 0;
  int furniture_price_level = 0;
  int decoration_price_level = 0;
  int station_price_level = 0;
};

struct LevelData {
  std::string name;  // the dog's name, also the scene's name in the build
  DogLook dog;
  bool is_tutorial = false;
  bool is_dog = true;       // the photo camera's framing for a dog (else the other pet framing)
  int foam_bubbles = 1400;  // bubbles the soap and foam stations grow (their thresholds need >1200)
  int water_drops = 60;     // drops left on the pet after rinsing
  int starting_money = 0;   // a new player's balance
  ShopData shop;
};

// The level's defaults: the first level of the build (level 0) is the tutorial.
[[nodiscard]] LevelData default_level(int level);

// Parses the levels file's text: a JSON object with a "levels" array, one entry per level in
// build order. Missing fields keep their defaults. An entry with a bad field is reported on
// the console, naming the level and the field, and the whole level takes its defaults; a file
// that is not valid JSON gives the defaults for every level. Always returns `count` levels.
[[nodiscard]] std::vector<LevelData> parse_levels(std::string_view json_text, int count);

// The built-in levels file, parsed once.
[[nodiscard]] const LevelData& level_data(int level);

// The text of levels.json as built into the binary.
[[nodiscard]] std::string_view embedded_levels_json();

}  // namespace salon::content
