#pragma once
// Whole-file reads that tell a missing file apart from an unreadable one.

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace salon::engine {

struct ReadOutcome {
  std::optional<std::vector<std::uint8_t>> bytes;  // none when the file could not be read
  int error = 0;                                   // errno of the failure
  std::string why;                                 // what failed, for the console

  [[nodiscard]] bool missing() const { return !bytes && error == ENOENT; }
};

[[nodiscard]] ReadOutcome read_file(const std::filesystem::path& path);

}  // namespace salon::engine
