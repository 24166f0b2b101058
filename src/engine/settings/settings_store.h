#pragma once
// The stored settings behind salon::settings: key -> 32-bit integer, mirrored in one JSON
// object on disk. Loaded once at start; flush() rewrites the whole file atomically when
// something changed, so a crash loses at most the last frames' changes and never breaks the
// file. The engine calls flush_when_due() at the end of every frame and flush() at exit, and
// has the writes done on its worker thread: a slow disk's flush to storage can take 100 ms,
// a stall in play.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/files/atomic_write.h"
#include "engine/files/read_file.h"

namespace salon::engine {

class BackgroundJobs;
class SaveProblems;

// How the store reaches the disk; tests put failures in here.
struct SettingsIo {
  std::function<ReadOutcome(const std::filesystem::path&, std::size_t max_bytes)> read = read_file;
  std::function<WriteOutcome(const std::filesystem::path&, std::span<const std::uint8_t>)> write =
      write_file_atomically;
};

class SettingsStore {
 public:
  // No settings file is anywhere near this; a larger one is not ours and is set aside unread.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;
  // After a failed write the next waits this long, doubling up to the cap.
  static constexpr double kFirstRetrySeconds = 1.0;
  static constexpr double kMaxRetrySeconds = 30.0;

  // A missing file means defaults. A file that exists but cannot be read (no permission, not
  // a regular file) is left exactly as it is and nothing is saved this run, so the player's
  // progress in it is never written over. A damaged one is reported once and moved aside to
  // file + ".corrupt" (".corrupt.1", ... when taken, so no earlier copy is lost), keeping the
  // complete entries before the damage. A readable object keeps its 32-bit integer entries
  // and names the others it drops.
  explicit SettingsStore(std::filesystem::path file, SettingsIo io = {});
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  // Writes pending changes, as a last resort if the owner did not flush, and says on the
  // console which values never reached the disk.
  ~SettingsStore();

  [[nodiscard]] int get_int(std::string_view key, int fallback) const;
  // Keys are UTF-8 text of any characters. Marks the store dirty only when the value changes.
  void set_int(std::string_view key, int value);
  [[nodiscard]] bool has_key(std::string_view key) const;

  // Writes the whole map now when dirty. A failure is reported once per run of failures and
  // the store stays dirty. With a worker (below) the file's text is made here and written
  // there, one write at a time: changes made meanwhile go with the flush after its outcome
  // came back.
  void flush();
  // flush(), except that after a failure the next try waits its turn: 1 s, then twice as
  // long each time up to 30 s. `now` is any steadily rising clock in seconds.
  void flush_when_due(double now_seconds);

  // From now on flush() hands its writes to `jobs`, whose completions report them; null
  // writes in place again. The jobs must be drained before the store goes.
  void write_on(BackgroundJobs* jobs) { jobs_ = jobs; }
  // Where failures and recoveries are told, for the player's notice; null for nowhere.
  void report_to(SaveProblems* problems);
  // A write handed to the worker whose outcome has not come back yet.
  [[nodiscard]] bool writing() const { return writing_; }

  // Changes not handed to a write yet.
  [[nodiscard]] bool dirty() const { return dirty_; }
  // Saving is off for this run because the file could not be read.
  [[nodiscard]] bool saving_off() const { return !unreadable_.empty(); }
  // The values that differ from what the file on disk holds, as "key" = value, or empty.
  [[nodiscard]] std::string unsaved() const;
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  using Values = std::map<std::string, std::int32_t, std::less<>>;
  void load();
  void recover(const std::vector<std::uint8_t>& bytes, const std::string& why);
  void set_aside(const std::string& problem, const std::string& kept);
  [[nodiscard]] std::string file_text() const;
  void written(const WriteOutcome& outcome, Values saved);

  std::filesystem::path file_;
  SettingsIo io_;
  Values values_;
  Values on_disk_;          // what the file holds as far as this store knows
  std::string unreadable_;  // why the file could not be read; saving is off while set
  bool dirty_ = false;
  bool failing_ = false;   // the last write failed and that was reported
  double now_ = 0.0;       // the latest time flush_when_due was given
  double retry_at_ = 0.0;  // no try before this while failing
  double retry_wait_ = kFirstRetrySeconds;
  BackgroundJobs* jobs_ = nullptr;
  SaveProblems* problems_ = nullptr;
  bool writing_ = false;
  // Completions of writes still out hold this weakly, so a store gone first is not touched.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace salon::engine
