#pragma once
// Collects console messages while alive, instead of printing them.

#include <string>
#include <vector>

#include "platform/log.h"

namespace salon::test {

struct LoggedMessage {
  log::Level level;
  std::string text;
};

class LogCapture {
 public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture();

  [[nodiscard]] const std::vector<LoggedMessage>& messages() const { return messages_; }
  [[nodiscard]] std::size_t size() const { return messages_.size(); }
  // Messages of level Warning or Error.
  [[nodiscard]] std::size_t problems() const;
  void clear() { messages_.clear(); }

 private:
  std::vector<LoggedMessage> messages_;
};

}  // namespace salon::test
