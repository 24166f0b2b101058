#pragma once
// Crash-safe whole-file replace: the bytes go to a temporary file in the target's directory,
// are synced, renamed over the target, and the directory entry is synced. A crash at any
// point leaves either the old file or the new one under the target name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace salon::engine {

struct WriteOutcome {
  bool ok = false;
  std::string why;  // what failed and the system's reason; empty when ok
  int error = 0;    // the errno of the failure (ENOSPC for a full disk)
};

[[nodiscard]] WriteOutcome write_file_atomically(const std::filesystem::path& path,
                                                 std::span<const std::uint8_t> bytes);

struct NewFileOutcome {
  bool ok = false;
  std::string why;            // empty when ok
  int error = 0;              // errno of the failure
  std::optional<int> number;  // the number the file was put under
  int taken = 0;              // numbers passed over because something already had the name
};

// Writes bytes as a new file in dir under name_of(first), or, when something has that name
// (another game, a sync tool, a file copied in), under the next number whose name is free,
// trying at most `tries` numbers. Never replaces anything, and is as crash-safe as
// write_file_atomically: under the name there is the whole file or nothing. name_of runs
// on the calling thread and must be a plain function of the number.
[[nodiscard]] NewFileOutcome write_new_file(const std::filesystem::path& dir, int first,
                                            const std::function<std::string(int)>& name_of,
                                            std::span<const std::uint8_t> bytes, int tries = 1000);

// Puts new files in place with a hard link even where the system has a no-replace rename,
// as on systems without it; for tests of that path.
void place_new_files_by_link_only(bool link_only);

// Called after each file is in place under its name (on the thread that wrote it). The web
// page keeps its files in the browser's storage, which it flushes from here; none natively.
using WrittenListener = void (*)(const std::filesystem::path& path);
void set_written_listener(WrittenListener listener);
// For writers that change a file in place (the analytics log's appends): tells the listener.
void tell_written(const std::filesystem::path& path);

// Deletes the temporaries that writers killed mid-write left in dir; those of a process that
// is still running are kept. Meant for start-up. Returns how many were removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& dir);

}  // namespace salon::engine
