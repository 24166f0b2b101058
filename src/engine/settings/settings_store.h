#pragma once
// The stored settings behind salon::settings: key -> 32-bit integer, mirrored in one JSON
// object on disk. Loaded once at start; flush() (the engine calls it at the end of every frame
// and at exit) rewrites the whole file atomically when something changed, so a crash loses at
// most the last frames' changes and never breaks the file. The engine has the writes done on
// its worker thread: a slow disk's flush to storage can take 100 ms, a stall in play.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace salon::engine {

class BackgroundJobs;
struct WriteOutcome;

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
  // store stays dirty, so the next flush tries again. With a worker (below) the file's text is
  // made here and written there, one write at a time: changes made meanwhile go with the
  // flush after its outcome came back.
  void flush();

  // From now on flush() hands its writes to `jobs`, whose completions report them; null
  // writes in place again. The jobs must be drained before the store goes.
  void write_on(BackgroundJobs* jobs) { jobs_ = jobs; }
  // A write handed to the worker whose outcome has not come back yet.
  [[nodiscard]] bool writing() const { return writing_; }

  // Changes not handed to a write yet.
  [[nodiscard]] bool dirty() const { return dirty_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void set_aside(const std::string& problem, std::size_t kept_entries = 0);
  [[nodiscard]] std::string file_text() const;
  void written(const WriteOutcome& outcome);

  std::filesystem::path file_;
  std::map<std::string, std::int32_t, std::less<>> values_;
  bool dirty_ = false;
  bool failing_ = false;  // the last write failed and that was reported
  BackgroundJobs* jobs_ = nullptr;
  bool writing_ = false;
  // Completions of writes still out hold this weakly, so a store gone first is not touched.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace salon::engine
