#pragma once
// The persistent data directory and whole-file reads and writes. Writers and readers build
// paths through persistent_path() so both agree on where a file lives.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace salon::files {

// The running engine's data directory; created on first use. Survives launches and updates.
[[nodiscard]] std::filesystem::path persistent_dir();

// persistent_dir() / file_name. The name must be a plain file name such as "0 pic.png": no
// directory separator, not empty, not "." or "..".
[[nodiscard]] std::filesystem::path persistent_path(std::string_view file_name);

// Replaces the file atomically and durably: a crash leaves the old content or the new one,
// never a mix. False on any failure (the reason goes to the console); never throws.
[[nodiscard]] bool write_all(const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes);

// Whether something exists at the path (a file being saved by save_png_async only once it
// is written); never throws.
[[nodiscard]] bool exists(const std::filesystem::path& path);

// The whole file, or none when it is missing or unreadable; never throws.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> read_all(const std::filesystem::path& path);

// What the game keeps on disk, for telling the player when saving fails.
enum class SaveKind { settings, photo };
struct SaveProblem {
  SaveKind kind;
  std::string reason;  // a few words for the player ("the disk is full")
};
// The kinds of save that failed and have not worked since, settings first. Empty while every
// save works.
[[nodiscard]] std::vector<SaveProblem> save_problems();

}  // namespace salon::files
