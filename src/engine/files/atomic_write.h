#pragma once
// Crash-safe whole-file replace: the bytes go to a temporary file in the target's directory,
// are synced, renamed over the target, and the directory entry is synced. A crash at any
// point leaves either the old file or the new one under the target name.

#include <cstddef>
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

// Deletes the temporaries that writers killed mid-write left in dir; those of a process that
// is still running are kept. Meant for start-up. Returns how many were removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& dir);

}  // namespace salon::engine
