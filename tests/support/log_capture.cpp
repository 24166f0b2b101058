/*
 * Routes log messages into a list through a sink bound to this object; destruction installs an
 * empty sink, not the previous one, so captures cannot nest.
 */
#include "support/log_capture.h"

#include <algorithm>

namespace salon::test {

LogCapture::LogCapture() {
  log::set_sink([this](log::Level level, std::string_view text) {
    messages_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { log::set_sink({}); }

std::size_t LogCapture::problems() const {
  return static_cast<std::size_t>(std::count_if(
      messages_.begin(), messages_.end(), [](auto& m) { return m.level != log::Level::Info; }));
}

}  // namespace salon::test
