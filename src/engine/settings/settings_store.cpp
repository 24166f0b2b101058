#include "engine/settings/settings_store.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

#include "engine/core/background_jobs.h"
#include "engine/files/save_problems.h"
#include "engine/text/utf8.h"
#include "platform/assert.h"
#include "platform/json_excerpt.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kExcerptChars = 40;
constexpr std::size_t kNamedEntries = 8;  // a message names at most this many entries

// A short printable form of a stored value for the console.
std::string excerpt(const Json& value) { return log::json_excerpt(value, kExcerptChars); }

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

// "a", "b" and "c" (the first few), for naming entries in a message.
template <class Keys>
std::string key_list(const Keys& keys, std::size_t count) {
  std::string text;
  std::size_t named = 0;
  for (const auto& key : keys) {
    if (named == kNamedEntries) break;
    if (named > 0) text += ", ";
    text += quoted_key(key);
    ++named;
  }
  if (count > named) text += " and " + std::to_string(count - named) + " more";
  return text;
}

// Reads a damaged file as far as it goes, keeping each top-level entry read to its end
// before the damage: one followed by a comma or the closing brace, or one whose value runs
// to the end of a file cut short. A value the damage follows at once ("money": 8x00) may be
// the start of a longer one and is dropped.
class EntriesBeforeDamage final : public nlohmann::json_sax<Json> {
 public:
  std::map<std::string, std::int32_t, std::less<>> kept;
  std::size_t others = 0;  // complete entries that are not 32-bit integers

  bool null() override { return value(std::nullopt); }
  bool boolean(bool) override { return value(std::nullopt); }
  bool number_integer(number_integer_t v) override { return integer(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return integer(Json(v)); }
  bool number_float(number_float_t, const string_t&) override { return value(std::nullopt); }
  bool string(string_t&) override { return value(std::nullopt); }
  bool binary(binary_t&) override { return value(std::nullopt); }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& key) override {
    if (depth_ == 1) {
      commit();  // a comma came between
      key_ = key;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    const std::string_view what = error.what();
    const bool after_comma = what.find("while parsing object key") != std::string_view::npos;
    const bool cut_short = what.find("unexpected end of input") != std::string_view::npos;
    if (depth_ == 1 && (after_comma || cut_short)) commit();
    return false;
  }

 private:
  struct Entry {
    std::string key;
    std::optional<std::int32_t> value;  // none for a value that is no 32-bit integer
  };

  void commit() {
    if (!pending_) return;
    if (pending_->value) {
      kept[pending_->key] = *pending_->value;
    } else {
      ++others;
    }
    pending_.reset();
  }
  bool open(bool object) {
    if (depth_ == 0 && !object) return false;  // not an object: nothing to keep
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    if (depth_ == 1) pending_ = Entry{key_, std::nullopt};  // a nested value ended
    if (depth_ == 0) commit();                              // the closing brace
    return true;
  }
  bool integer(const Json& number) {
    if (depth_ == 1 && is_int32(number)) {
      pending_ = Entry{key_, number.get<std::int32_t>()};
      return true;
    }
    return value(std::nullopt);
  }
  bool value(std::optional<std::int32_t>) {
    if (depth_ == 0) return false;
    if (depth_ == 1) pending_ = Entry{key_, std::nullopt};
    return true;
  }

  int depth_ = 0;
  std::string key_;
  std::optional<Entry> pending_;
};

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, SettingsIo io)
    : file_(std::move(file)), io_(std::move(io)) {
  load();
}

SettingsStore::~SettingsStore() {
  // Last resort, in place: a write still out on a worker would race this one.
  jobs_ = nullptr;
  problems_ = nullptr;
  if (!writing_) flush();
  if (const std::string lost = unsaved(); !lost.empty()) {
    log::error(printable("stored settings: these changes were not saved to " + file_.string() +
                         " and are lost: " + lost));
  }
}

void SettingsStore::report_to(SaveProblems* problems) {
  problems_ = problems;
  if (problems_ && saving_off()) {
    problems_->failed(files::SaveKind::settings, "the settings file cannot be read");
  }
}

void SettingsStore::load() {
  ReadOutcome read = io_.read(file_, kMaxFileBytes);
  if (read.missing()) return;
  if (!read.bytes) {
    if (read.error == EFBIG) {
      return set_aside(
          "is larger than " + std::to_string(kMaxFileBytes) + " bytes, far more than settings take",
          {});
    }
    // Unreadable is not damaged: the player's progress may well be in there. Leave it as it
    // is, play on defaults, and write nothing over it.
    unreadable_ = read.why;
    log::warn(printable("stored settings " + file_.string() + " cannot be read (" + read.why +
                        "); it is left as it is, the game starts from defaults and settings "
                        "will not be saved until the game is started again"));
    return;
  }

  Json root;
  try {
    root = Json::parse(read.bytes->begin(), read.bytes->end());
  } catch (const Json::exception& e) {
    // Parse errors, and numbers out of range (1e999) which the parser reports apart.
    std::string why = e.what();
    if (why.size() > 200) why = why.substr(0, 197) + "...";
    if (read.bytes->empty()) return set_aside("is empty", {});
    return recover(*read.bytes, why);
  }
  if (!root.is_object()) return set_aside("does not hold a JSON object but " + excerpt(root), {});

  // Every entry that is a 32-bit integer is kept; the others are named and dropped, and the
  // file as it was is kept aside for the player.
  Values loaded;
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
  if (dropped_count == 0) {
    on_disk_ = values_;
    return;
  }
  if (dropped_count > 5) dropped += " and " + std::to_string(dropped_count - 5) + " more";
  // The kept values go back to disk at the next flush, in place of the file set aside.
  dirty_ = !values_.empty();
  const std::size_t kept = values_.size();
  set_aside("holds entries that are not 32-bit integers (" + dropped + ")",
            kept == 0   ? std::string()
            : kept == 1 ? "its one valid entry"
                        : "its " + std::to_string(kept) + " valid entries");
}

void SettingsStore::recover(const std::vector<std::uint8_t>& bytes, const std::string& why) {
  EntriesBeforeDamage reader;
  (void)Json::sax_parse(bytes.begin(), bytes.end(), &reader);
  values_ = reader.kept;
  dirty_ = !values_.empty();
  std::vector<std::string> names;
  for (const auto& [key, value] : values_) names.push_back(key);
  std::string kept;
  if (!names.empty()) kept = key_list(names, names.size()) + ", read before the damage";
  if (reader.others > 0) {
    kept += (kept.empty() ? "" : "; ") + std::to_string(reader.others) +
            " entries before it that are not 32-bit integers are dropped";
  }
  set_aside("is not valid JSON: " + why, kept);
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

void SettingsStore::set_aside(const std::string& problem, const std::string& kept) {
  const std::optional<std::filesystem::path> aside = free_aside_name(file_);
  std::error_code ec;
  if (aside) {
    std::filesystem::rename(file_, *aside, ec);
  } else {
    ec = std::make_error_code(std::errc::file_exists);
  }
  const std::string target = aside ? aside->string() : file_.string() + ".corrupt.N";
  std::string moved = ec ? "could not move it aside to " + target + " (" + ec.message() +
                               "), so it will be replaced by the next save"
                         : "moved it to " + target;
  const std::string then = kept.empty() ? " and started from defaults" : " and kept " + kept;
  log::warn(printable("stored settings " + file_.string() + " " + problem + "; " + moved + then));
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

std::string SettingsStore::unsaved() const {
  std::string text;
  std::size_t count = 0;
  for (const auto& [key, value] : values_) {
    const auto stored = on_disk_.find(key);
    if (stored != on_disk_.end() && stored->second == value) continue;
    if (++count > kNamedEntries) continue;
    if (!text.empty()) text += ", ";
    text += quoted_key(key) + " = " + std::to_string(value);
  }
  if (count > kNamedEntries) text += " and " + std::to_string(count - kNamedEntries) + " more";
  return text;
}

void SettingsStore::flush_when_due(double now_seconds) {
  now_ = now_seconds;
  if (failing_ && now_ < retry_at_) return;
  flush();
}

void SettingsStore::flush() {
  if (!dirty_ || writing_ || saving_off()) return;
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  dirty_ = false;  // back on when the write fails
  if (!jobs_) return written(io_.write(file_, bytes(file_text())), values_);
  writing_ = true;
  auto outcome = std::make_shared<WriteOutcome>();
  jobs_->submit([file = file_, text = file_text(), outcome, bytes,
                 write = io_.write] { *outcome = write(file, bytes(text)); },
                [this, alive = std::weak_ptr<const bool>(alive_), outcome, saved = values_] {
                  if (alive.expired()) return;
                  writing_ = false;
                  written(*outcome, saved);
                });
}

void SettingsStore::written(const WriteOutcome& outcome, Values saved) {
  if (outcome.ok) {
    if (failing_) log::info(printable("stored settings saved again to " + file_.string()));
    failing_ = false;
    retry_wait_ = kFirstRetrySeconds;
    on_disk_ = std::move(saved);
    if (problems_) problems_->saved(files::SaveKind::settings);
    return;
  }
  dirty_ = true;
  retry_at_ = now_ + retry_wait_;
  if (!failing_) {
    log::error(printable("stored settings not saved (" + outcome.why + "); trying again in " +
                         std::to_string(static_cast<int>(retry_wait_)) +
                         " s, then less and less often"));
  }
  retry_wait_ = std::min(retry_wait_ * 2.0, kMaxRetrySeconds);
  failing_ = true;
  if (problems_) problems_->failed(files::SaveKind::settings, player_reason(outcome.error));
}

}  // namespace salon::engine
