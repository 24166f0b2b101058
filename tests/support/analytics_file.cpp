/*
 * Splits a file into lines and parses each on its own, so an event's index equals its line's
 * index.
 */
#include "support/analytics_file.h"

#include <fstream>

namespace salon::test {

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  // A final newline adds no empty entry, and a missing file gives an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<nlohmann::json> read_analytics_file(const std::filesystem::path& path) {
  std::vector<nlohmann::json> events;
  for (const std::string& line : read_lines(path)) {
    events.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return events;
}

}  // namespace salon::test
