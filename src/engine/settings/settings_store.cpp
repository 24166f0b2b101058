#include "engine/settings/settings_store.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/files/atomic_write.h"
#include "engine/files/read_file.h"
#include "engine/settings/utf8.h"
#include "platform/assert.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

using Json = nlohmann::json;

// A short printable form of a stored value for the console.
std::string excerpt(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

bool is_int32(const Json& value) {
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
  }
  return false;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

SettingsStore::~SettingsStore() { flush(); }

void SettingsStore::load() {
  ReadOutcome read = read_file(file_);
  if (read.missing()) return;
  if (!read.bytes) return set_aside("cannot be read (" + read.why + ")");

  Json root;
  try {
    root = Json::parse(read.bytes->begin(), read.bytes->end());
  } catch (const Json::parse_error& e) {
    return set_aside(read.bytes->empty() ? "is empty"
                                         : std::string("is not valid JSON: ") + e.what());
  }
  if (!root.is_object()) return set_aside("does not hold a JSON object but " + excerpt(root));

  std::map<std::string, std::int32_t, std::less<>> loaded;
  for (const auto& [key, value] : root.items()) {
    if (!is_int32(value)) {
      return set_aside("holds " + excerpt(value) + " under the key " + Json(key).dump() +
                       ", which is not a 32-bit integer");
    }
    loaded.emplace(key, value.get<std::int32_t>());
  }
  values_ = std::move(loaded);
}

void SettingsStore::set_aside(const std::string& problem) {
  std::filesystem::path aside = file_;
  aside += ".corrupt";
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  std::string kept = ec ? "could not move it aside to " + aside.string() + " (" + ec.message() +
                              "), so it will be replaced by the next save"
                        : "moved it to " + aside.string();
  log::warn("stored settings " + file_.string() + " " + problem + "; " + kept +
            " and started from defaults");
}

int SettingsStore::get_int(std::string_view key, int fallback) const {
  const auto found = values_.find(key);
  return found == values_.end() ? fallback : found->second;
}

bool SettingsStore::has_key(std::string_view key) const { return values_.contains(key); }

void SettingsStore::set_int(std::string_view key, int value) {
  SALON_ASSERT(is_valid_utf8(key), "settings keys are text: pass the key as valid UTF-8");
  const auto found = values_.find(key);
  if (found != values_.end()) {
    if (found->second == value) return;
    found->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  dirty_ = true;
}

void SettingsStore::flush() {
  if (!dirty_) return;
  Json root = Json::object();
  for (const auto& [key, value] : values_) root[key] = value;
  // Keys were checked as UTF-8 when set or parsed, so the replacing handler never acts; it
  // only rules out an exception here.
  std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace);
  text += '\n';
  const WriteOutcome outcome = write_file_atomically(
      file_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (outcome.ok) {
    dirty_ = false;
    if (failing_) log::info("stored settings saved again to " + file_.string());
    failing_ = false;
    return;
  }
  if (!failing_) {
    log::error("stored settings not saved (" + outcome.why + "); trying again every frame");
  }
  failing_ = true;
}

}  // namespace salon::engine
