#pragma once
// Analytics events: a name and optional integer parameters. Reporting only queues the event;
// delivery happens off the game's path and its failures never reach the game.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace salon::analytics {

using Params = std::map<std::string, std::int32_t>;

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void report(std::string_view name) = 0;
  // Copies the map: the caller may change or drop it right after.
  virtual void report(std::string_view name, const Params& params) = 0;
  virtual void flush() = 0;
};

// The shared reporter, ready from the first frame.
[[nodiscard]] Reporter& reporter();

}  // namespace salon::analytics
