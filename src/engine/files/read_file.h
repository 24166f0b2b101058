#pragma once
// Whole-file reads that tell a missing file apart from an unreadable one.

#include <cerrno>
#include <cstddef>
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

// Only a regular file is read; one larger than max_bytes is refused (EFBIG).
[[nodiscard]] ReadOutcome read_file(const std::filesystem::path& path,
                                    std::size_t max_bytes = SIZE_MAX);

}  // namespace salon::engine
