#pragma once
// The stored settings behind salon::settings: key -> 32-bit integer, mirrored in one JSON
// object on disk. Loaded once at start; flush() (the engine calls it at the end of every frame,
// on suspend and at exit) rewrites the whole file atomically when something changed, so a
// crash loses at most the current frame's changes and never breaks the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace salon::engine {

class SettingsStore {
 public:
  // A missing file means defaults. An unreadable or corrupt one is reported once and moved
  // aside to file + ".corrupt" (".corrupt.1", ".corrupt.2", ... when that is taken, so no
  // earlier copy is lost). A readable object keeps its 32-bit integer entries and names the
  // others it drops; anything else starts from defaults.
  explicit SettingsStore(std::filesystem::path file);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  // Writes pending changes, as a last resort if the owner did not flush.
  ~SettingsStore();

  [[nodiscard]] int get_int(std::string_view key, int fallback) const;
  // Keys are UTF-8 text of any characters. Marks the store dirty only when the value changes.
  void set_int(std::string_view key, int value);
  [[nodiscard]] bool has_key(std::string_view key) const;

  // Writes the whole map when dirty. A failure is reported once per run of failures and the
  // store stays dirty, so the next flush tries again.
  void flush();

  [[nodiscard]] bool dirty() const { return dirty_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void set_aside(const std::string& problem, std::size_t kept_entries = 0);

  std::filesystem::path file_;
  std::map<std::string, std::int32_t, std::less<>> values_;
  bool dirty_ = false;
  bool failing_ = false;  // the last write failed and that was reported
};

}  // namespace salon::engine
