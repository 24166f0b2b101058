#include "engine/settings/settings_store.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

#include "engine/core/background_jobs.h"
#include "engine/files/atomic_write.h"
#include "engine/files/read_file.h"
#include "engine/settings/json_excerpt.h"
#include "engine/settings/utf8.h"
#include "platform/assert.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kExcerptChars = 40;

// A short printable form of a stored value for the console.
std::string excerpt(const Json& value) { return json_excerpt(value, kExcerptChars); }

// A key as the console shows it: quoted, and cut short when long.
std::string quoted_key(const std::string& key) {
  std::string text =
      Json(key.substr(0, kExcerptChars)).dump(-1, ' ', false, Json::error_handler_t::replace);
  if (key.size() > kExcerptChars) text += "...";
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

SettingsStore::~SettingsStore() {
  // Last resort, in place: a write still out on a worker would race this one.
  jobs_ = nullptr;
  if (!writing_) flush();
}

void SettingsStore::load() {
  ReadOutcome read = read_file(file_);
  if (read.missing()) return;
  if (!read.bytes) return set_aside("cannot be read (" + read.why + ")");

  Json root;
  try {
    root = Json::parse(read.bytes->begin(), read.bytes->end());
  } catch (const Json::exception& e) {
    // Parse errors, and numbers out of range (1e999) which the parser reports apart.
    std::string why = e.what();
    if (why.size() > 200) why = why.substr(0, 197) + "...";
    return set_aside(read.bytes->empty() ? "is empty" : "is not valid JSON: " + why);
  }
  if (!root.is_object()) return set_aside("does not hold a JSON object but " + excerpt(root));

  // Every entry that is a 32-bit integer is kept; the others are named and dropped, and the
  // file as it was is kept aside for the player.
  std::map<std::string, std::int32_t, std::less<>> loaded;
  std::string dropped;
  std::size_t dropped_count = 0;
  for (const auto& [key, value] : root.items()) {
    if (is_int32(value)) {
      loaded.emplace(key, value.get<std::int32_t>());
      continue;
    }
    ++dropped_count;
    if (dropped_count <= 5) {
      if (!dropped.empty()) dropped += ", ";
      dropped += quoted_key(key) + " = " + excerpt(value);
    }
  }
  values_ = std::move(loaded);
  if (dropped_count == 0) return;
  if (dropped_count > 5) dropped += " and " + std::to_string(dropped_count - 5) + " more";
  // The kept values go back to disk at the next flush, in place of the file set aside.
  dirty_ = !values_.empty();
  set_aside("holds entries that are not 32-bit integers (" + dropped + ")", values_.size());
}

namespace {

// The first name of file + ".corrupt", ".corrupt.1", ".corrupt.2", ... not yet taken, so an
// earlier corrupt copy is never overwritten.
std::optional<std::filesystem::path> free_aside_name(const std::filesystem::path& file) {
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path aside = file;
    aside += ".corrupt";
    if (n > 0) aside += "." + std::to_string(n);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) return aside;
  }
  return std::nullopt;
}

}  // namespace

void SettingsStore::set_aside(const std::string& problem, std::size_t kept_entries) {
  const std::optional<std::filesystem::path> aside = free_aside_name(file_);
  std::error_code ec;
  if (aside) {
    std::filesystem::rename(file_, *aside, ec);
  } else {
    ec = std::make_error_code(std::errc::file_exists);
  }
  const std::string target = aside ? aside->string() : file_.string() + ".corrupt.N";
  std::string kept = ec ? "could not move it aside to " + target + " (" + ec.message() +
                              "), so it will be replaced by the next save"
                        : "moved it to " + target;
  const std::string then = kept_entries == 0 ? " and started from defaults"
                           : kept_entries == 1
                               ? " and kept its one valid entry"
                               : " and kept its " + std::to_string(kept_entries) + " valid entries";
  log::warn("stored settings " + file_.string() + " " + problem + "; " + kept + then);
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

std::string SettingsStore::file_text() const {
  Json root = Json::object();
  for (const auto& [key, value] : values_) root[key] = value;
  // Keys were checked as UTF-8 when set or parsed, so the replacing handler never acts; it
  // only rules out an exception here.
  std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace);
  text += '\n';
  return text;
}

void SettingsStore::flush() {
  if (!dirty_ || writing_) return;
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  dirty_ = false;  // back on when the write fails
  if (!jobs_) return written(write_file_atomically(file_, bytes(file_text())));
  writing_ = true;
  auto outcome = std::make_shared<WriteOutcome>();
  jobs_->submit([file = file_, text = file_text(), outcome,
                 bytes] { *outcome = write_file_atomically(file, bytes(text)); },
                [this, alive = std::weak_ptr<const bool>(alive_), outcome] {
                  if (alive.expired()) return;
                  writing_ = false;
                  written(*outcome);
                });
}

void SettingsStore::written(const WriteOutcome& outcome) {
  if (outcome.ok) {
    if (failing_) log::info("stored settings saved again to " + file_.string());
    failing_ = false;
    return;
  }
  dirty_ = true;
  if (!failing_) {
    log::error("stored settings not saved (" + outcome.why + "); trying again every frame");
  }
  failing_ = true;
}

}  // namespace salon::engine
