#pragma once
// Files the game writes as a stream (frame timings, analytics) under a name the user gave or
// the data directory holds. Only a regular file, or a name with nothing there yet, is
// written: a named pipe would stall the game until someone reads it, and a device is no
// place for them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files/posix_fd.h"

namespace salon::engine {

// Why the path cannot be written as an output file, or none when it can (it is a regular
// file, or nothing is there and its directory exists). Looks only; opens nothing.
[[nodiscard]] std::optional<std::string> check_output_file(const std::filesystem::path& path);

enum class OutputMode { truncate, append };

// Opens (creating when missing) for reading and writing, checked again on the open file, so a pipe
// or a device put there in the meantime is refused as well. Invalid, with why set, on refusal.
[[nodiscard]] PosixFd open_output_file(const std::filesystem::path& path, OutputMode mode,
                                       std::string& why);

// Writes all of text; false (errno set) on failure.
[[nodiscard]] bool write_text(int fd, std::string_view text);

}  // namespace salon::engine
