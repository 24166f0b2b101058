#pragma once
// The analytics reporter: events are queued in call order and appended to a JSON-lines file,
// one {"name":...,"params":{...}} object per line, every few seconds of game time, on request
// and on destruction. Write failures stay on the console: the events are kept for the next
// try, up to a cap.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace salon::engine {

class AnalyticsClient final : public analytics::Reporter {
 public:
  static constexpr float kFlushInterval = 3.0f;     // seconds of game time between writes
  static constexpr std::size_t kMaxPending = 4096;  // events kept while the file is unwritable

  explicit AnalyticsClient(std::filesystem::path file);
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;
  ~AnalyticsClient() override;

  void report(std::string_view name) override;
  void report(std::string_view name, const analytics::Params& params) override;
  // Appends every queued event to the file now.
  void flush() override;
  // Called once per frame with the game clock; flushes when kFlushInterval has passed.
  void tick(float now_seconds);

  [[nodiscard]] std::size_t pending() const { return pending_.size(); }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  void enqueue(std::string line);
  [[nodiscard]] bool append(std::string& why) const;

  std::filesystem::path file_;
  std::vector<std::string> pending_;  // serialized lines, without the newline
  float last_flush_ = 0.0f;
  std::size_t dropped_ = 0;  // events refused since the buffer filled up
  bool failing_ = false;     // the last write failed and that was reported
};

}  // namespace salon::engine
