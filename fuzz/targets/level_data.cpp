// Any levels file gives exactly the asked number of levels, with short messages.

#include "content/level_data.h"

#include <cstdint>
#include <string_view>

#include "fuzz_targets.h"
#include "platform/log.h"

namespace salon::fuzz {

bool fuzz_level_data(const std::uint8_t* data, std::size_t size) {
  bool long_message = false;
  log::set_sink([&](log::Level, std::string_view text) { long_message |= text.size() > 4000; });
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto levels = content::parse_levels(text, 5);
  log::set_sink({});
  return levels.size() == 5 && !long_message;
}

}  // namespace salon::fuzz
