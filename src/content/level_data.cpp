/*
 * Turns the JSON list of levels into one LevelData per level scene and keeps the result for the
 * run. level_data parses the embedded text on its first call; parse_levels fills the list with
 * defaults, then lets an EntryReader read each entry into a fresh default that replaces the slot
 * only if no error came back. So a bad entry costs only its own level its settings, while a bad
 * document leaves every level on defaults. Problems go to the log, not to the caller.
 */
#include "content/level_data.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "content/level_scene.h"
#include "platform/assert.h"
#include "platform/json_excerpt.h"
#include "platform/log.h"

namespace salon::content {
namespace {

using nlohmann::json;

// Used only to word log messages; it plays no part in choosing an entry.
constexpr int kFirstLevelBuildIndex = 2;
constexpr std::size_t kExcerptChars = 60;

// At most kExcerptChars of a value or a key, for the console.
std::string excerpt(const json& value) { return log::json_excerpt(value, kExcerptChars); }
std::string excerpt(const std::string& key) {
  // A longer key keeps its first 57 bytes, which with the three dots makes 60.
  return key.size() <= kExcerptChars ? key : key.substr(0, kExcerptChars - 3) + "...";
}

// Reads one level entry; the first bad field stops the read and names itself.
class EntryReader {
 public:
  // Both arguments are kept as references, so the entry and the LevelData must outlive the reader.
  EntryReader(const json& entry, LevelData& into) : entry_(entry), into_(into) {}

  // Empty when the entry was read, else "field "x": what was wrong".
  std::string read() {
    // Without this check a number or a list would have no keys to find and would pass as an entry
    // that keeps all its defaults.
    if (!entry_.is_object()) return "the entry: expected an object";
    read_name();
    read_colour("furColor", into_.dog.fur_color);
    read_colour("bodyColor", into_.dog.body_color);
    read_ears();
    read_bool("isTutorial", into_.is_tutorial);
    read_bool("isDog", into_.is_dog);
    read_int("foamBubbles", into_.foam_bubbles, 0, 20000);
    read_int("waterDrops", into_.water_drops, 0, 2000);
    read_int("money", into_.starting_money, 0, 100000000);
    read_shop();
    return error_;
  }

  // Keys the reader does not know, so a typo does not pass silently.
  [[nodiscard]] std::vector<std::string> unknown_keys() const {
    // Must match the keys that read() looks up: a field added there but not here is read and still
    // reported as unknown. Only the entry's own keys are compared, not those inside "shop".
    static const std::set<std::string> kKnown = {
        "furColor",    "bodyColor",  "ears",  "isTutorial", "isDog",
        "foamBubbles", "waterDrops", "money", "shop",       "name"};
    std::vector<std::string> unknown;
    if (!entry_.is_object()) return unknown;
    for (const auto& [key, value] : entry_.items())
      if (!kKnown.contains(key)) unknown.push_back(key);
    return unknown;
  }

 private:
  // Null means either that the key is absent or that an earlier field failed; in both cases the
  // caller leaves its target alone. This is what makes the first error stop the rest. A JSON null
  // counts as present, so it reaches the type check and fails there.
  const json* field(const json& object, const char* key) {
    if (!error_.empty()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }
  // Called only after field() has returned a value, which means no error is set yet, so the first
  // message is never overwritten.
  void fail(std::string_view key, std::string_view expected, const json& got) {
    error_ = "field \"" + std::string(key) + "\": expected " + std::string(expected) + ", got " +
             excerpt(got);
  }

  void read_name() {
    if (const json* v = field(entry_, "name")) {
      if (v->is_string() && !v->get<std::string>().empty())
        into_.name = v->get<std::string>();
      else
        fail("name", "a non-empty text", *v);
    }
  }
  void read_bool(const char* key, bool& out) {
    if (const json* v = field(entry_, key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        fail(key, "true or false", *v);
    }
  }
  // `key` is what gets looked up and `path` is what the error shows, so nested fields can be named
  // in full. The range is tested as long long before narrowing: 3000000000 is refused instead of
  // wrapping into an int. A number written as 5.0 is not an integer here and is refused too.
  void read_int_in(const json& object, const std::string& path, const char* key, int& out, int min,
                   int max) {
    if (const json* v = field(object, key)) {
      if (v->is_number_integer() && v->get<long long>() >= min && v->get<long long>() <= max)
        out = v->get<int>();
      else
        fail(path, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), *v);
    }
  }
  void read_int(const char* key, int& out, int min, int max) {
    read_int_in(entry_, key, key, out, min, max);
  }

  static std::optional<glm::vec4> parse_colour(const json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    unsigned rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
      const char c = s[i];
      unsigned digit = 0;
      if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
      else
        return std::nullopt;
      // Each digit moves the earlier ones up four bits, so six digits fill 24 bits with red on
      // top. "#FF8000" gives 0xFF8000, read below as 255, 128 and 0, or about (1.0, 0.502, 0.0)
      // with alpha 1.
      rgb = rgb * 16 + digit;
    }
    return glm::vec4(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
  }
  void read_colour(const char* key, glm::vec4& out) {
    if (const json* v = field(entry_, key)) {
      if (auto c = parse_colour(*v))
        out = *c;
      else
        fail(key, "a colour \"#RRGGBB\"", *v);
    }
  }
  void read_ears() {
    if (const json* v = field(entry_, "ears")) {
      // A value that is not a string matches no style and ends in the same error as an unknown
      // word. The match is case-sensitive.
      const std::string s = v->is_string() ? v->get<std::string>() : "";
      if (s == "floppy")
        into_.dog.ears = EarStyle::Floppy;
      else if (s == "pointy")
        into_.dog.ears = EarStyle::Pointy;
      else if (s == "round")
        into_.dog.ears = EarStyle::Round;
      else
        fail("ears", "\"floppy\", \"pointy\" or \"round\"", *v);
    }
  }
  void read_prices(const json& shop, const char* key, std::vector<int>& out) {
    const json* v = field(shop, key);
    if (!v) return;
    const std::string path = std::string("shop.") + key;
    if (!v->is_array() || v->empty()) return fail(path, "a list of prices", *v);
    // Gathered aside so that `out` keeps its old list unless every price is good.
    std::vector<int> prices;
    for (const json& p : *v) {
      if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > 100000000)
        return fail(path, "prices as whole numbers of 0 or more", *v);
      prices.push_back(p.get<int>());
    }
    out = std::move(prices);
  }
  void read_shop() {
    const json* shop = field(entry_, "shop");
    if (!shop) return;
    if (!shop->is_object()) return fail("shop", "an object", *shop);
    ShopData& s = into_.shop;
    // The lists come before the price cursors because each cursor's upper bound is the size of its
    // list: three prices allow 0 to 3. Read the other way round, a cursor would be checked against
    // the default list.
    read_prices(*shop, "furniturePrice", s.furniture_prices);
    read_prices(*shop, "decorationPrice", s.decoration_prices);
    read_prices(*shop, "saloonPrice", s.station_prices);
    read_int_in(*shop, "shop.furnitureLevel", "furnitureLevel", s.furniture_level, 0, 1000);
    read_int_in(*shop, "shop.decoLevel", "decoLevel", s.decoration_level, 0, 1000);
    read_int_in(*shop, "shop.saloonLevel", "saloonLevel", s.station_level, 0, 1000);
    // A price cursor may sit at the end of its list (the category starts at "MAX").
    read_int_in(*shop, "shop.furnitureLevelPrice", "furnitureLevelPrice", s.furniture_price_level,
                0, static_cast<int>(s.furniture_prices.size()));
    read_int_in(*shop, "shop.decorationLevelPrice", "decorationLevelPrice",
                s.decoration_price_level, 0, static_cast<int>(s.decoration_prices.size()));
    read_int_in(*shop, "shop.saloonLevelPrice", "saloonLevelPrice", s.station_price_level, 0,
                static_cast<int>(s.station_prices.size()));
  }

  const json& entry_;
  LevelData& into_;
  std::string error_;
};

// Level 0 reads as "level 1 (build index 2)".
std::string level_label(int level) {
  return "level " + std::to_string(level + 1) + " (build index " +
         std::to_string(level + kFirstLevelBuildIndex) + ")";
}

}  // namespace

// Levels count from 0, and only the first is a tutorial by default.
LevelData default_level(int level) {
  LevelData data;
  data.name = "Level " + std::to_string(level + 1);
  data.is_tutorial = level == 0;
  return data;
}

std::vector<LevelData> parse_levels(std::string_view json_text, int count) {
  std::vector<LevelData> levels;
  for (int i = 0; i < count; ++i) levels.push_back(default_level(i));

  // With exceptions off, malformed text comes back as a discarded value, which the next test
  // catches.
  const json root = json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  // The order matters: operator[] on a const object needs the key to exist, so contains() is asked
  // first.
  if (root.is_discarded() || !root.is_object() || !root.contains("levels") ||
      !root["levels"].is_array()) {
    log::error(
        "levels.json: expected an object with a \"levels\" list; every level uses its defaults");
    return levels;
  }
  const json& entries = root["levels"];
  if (static_cast<int>(entries.size()) != count)
    log::warn("levels.json: " + std::to_string(entries.size()) + " levels listed for " +
              std::to_string(count) +
              " level scenes; missing levels use their defaults, extra ones are ignored");

  for (int i = 0; i < count && i < static_cast<int>(entries.size()); ++i) {
    // Starting from the defaults lets an entry list only the fields it changes.
    LevelData read = default_level(i);
    EntryReader reader(entries[static_cast<std::size_t>(i)], read);
    if (const std::string error = reader.read(); !error.empty()) {
      log::error("levels.json: " + level_label(i) + ", " + error +
                 "; this level uses its defaults");
      // Drops the partly filled `read`; the slot still holds the default put there at the start.
      continue;
    }
    for (const std::string& key : reader.unknown_keys())
      log::warn("levels.json: " + level_label(i) + " has an unknown field \"" + excerpt(key) +
                "\"; it is ignored");
    levels[static_cast<std::size_t>(i)] = std::move(read);
  }
  return levels;
}

const LevelData& level_data(int level) {
  // Parsed once, so its warnings are logged once and the returned references stay valid for the
  // run.
  static const std::vector<LevelData> kLevels = parse_levels(embedded_levels_json(), kLevelCount);
  SALON_ASSERT(level >= 0 && level < kLevelCount,
               "level_data takes a level from 0 to kLevelCount - 1");
  return kLevels[static_cast<std::size_t>(level)];
}

}  // namespace salon::content
