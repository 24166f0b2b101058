#pragma once
// Where the game keeps what survives a launch: settings, photos, analytics.

#include <filesystem>
#include <optional>
#include <string>

namespace salon::engine {

// The directory given on the command line, else $SALON_DATA_DIR, else $XDG_DATA_HOME/salon,
// else $HOME/.local/share/salon; made absolute and created. Empty variables count as unset,
// and a relative $XDG_DATA_HOME is ignored as that convention requires. None when the
// directory cannot be created: the console then says which one, chosen by which rule, and why.
[[nodiscard]] std::optional<std::filesystem::path> resolve_data_dir(
    const std::optional<std::filesystem::path>& from_command_line);

// Creates dir and its parents when missing. False, with the reason in why, when dir cannot
// be created or exists as something else than a directory.
[[nodiscard]] bool ensure_directory(const std::filesystem::path& dir, std::string& why);

}  // namespace salon::engine
