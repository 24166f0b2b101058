#pragma once
// Console messages: bad content or data is reported here, with what was expected.

#include <functional>
#include <string>
#include <string_view>

namespace salon::log {

enum class Level { Info, Warning, Error };

void message(Level level, std::string_view text);
inline void info(std::string_view text) { message(Level::Info, text); }
inline void warn(std::string_view text) { message(Level::Warning, text); }
inline void error(std::string_view text) { message(Level::Error, text); }

// Tests capture the console; pass an empty function to restore stderr.
using Sink = std::function<void(Level, std::string_view)>;
void set_sink(Sink sink);

}  // namespace salon::log
