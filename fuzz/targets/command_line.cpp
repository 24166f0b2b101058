// Fuzzes the command line: the input split at NUL bytes is argv; any of it gives options
// within their ranges or a usage error.

#include "app/command_line.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace salon::fuzz {

bool fuzz_command_line(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"salon"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  auto parsed = salon::app::parse_command_line(static_cast<int>(words.size()), argv.data());
  if (auto* options = std::get_if<salon::app::Options>(&parsed)) {
    if (options->width < 16 || options->width > 8192 || options->height < 16 ||
        options->height > 8192)
      return false;
    if (options->level && *options->level < 0) return false;
    if (options->max_seconds &&
        (!std::isfinite(*options->max_seconds) || *options->max_seconds < 0))
      return false;
  }
  return true;
}

}  // namespace salon::fuzz
