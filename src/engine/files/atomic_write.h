#pragma once
// Crash-safe whole-file replace: the bytes go to a temporary file in the target's directory,
// are synced, renamed over the target, and the directory entry is synced. A crash at any
// point leaves either the old file or the new one under the target name.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace salon::engine {

struct WriteOutcome {
  bool ok = false;
  std::string why;  // what failed and the system's reason; empty when ok
};

[[nodiscard]] WriteOutcome write_file_atomically(const std::filesystem::path& path,
                                                 std::span<const std::uint8_t> bytes);

}  // namespace salon::engine
