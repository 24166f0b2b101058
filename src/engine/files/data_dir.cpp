/*
 * Picks one directory by a fixed order of rules, makes it absolute, creates it and returns it. The
 * name of the rule travels with the path, so a failure can be logged with both. The first rule
 * that yields a path is final: when its directory cannot be created, no later rule is tried.
 */
#include "engine/files/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/log.h"

namespace salon::engine {
namespace {

struct Choice {
  std::filesystem::path dir;
  std::string source;  // for the console: which rule chose the directory
};

std::optional<std::filesystem::path> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path home_dir() {
  if (auto home = environment("HOME")) return *home;
  // No $HOME (a stripped environment): the account's home from the user database.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    // Copied into a path here, because a later getpwuid call may overwrite the entry.
    return entry->pw_dir;
  }
  return {};
}

Choice choose(const std::optional<std::filesystem::path>& from_command_line) {
  if (from_command_line && !from_command_line->empty()) return {*from_command_line, "--data-dir"};
  if (auto dir = environment("SALON_DATA_DIR")) return {*dir, "$SALON_DATA_DIR"};
  // With the value "data" this falls through to the home directory; "/srv/data" gives
  // "/srv/data/salon". The two rules above use their path as given, with no "salon" added.
  if (auto xdg = environment("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
    return {*xdg / "salon", "$XDG_DATA_HOME"};
  }
  if (auto home = home_dir(); !home.empty())
    return {home / ".local/share/salon", "the home directory"};
  return {"salon-data", "the working directory (no home directory is known)"};
}

}  // namespace

bool ensure_directory(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::error_code status_ec;
  // What is there now decides, not ec, so a directory that another process made in the meantime
  // counts as success.
  if (std::filesystem::is_directory(dir, status_ec)) return true;
  why = ec ? ec.message() : "it exists but is not a directory";
  return false;
}

std::optional<std::filesystem::path> resolve_data_dir(
    const std::optional<std::filesystem::path>& from_command_line) {
  Choice choice = choose(from_command_line);
  std::error_code ec;
  // Absolute, so a later change of working directory cannot move the game's files.
  if (auto absolute = std::filesystem::absolute(choice.dir, ec); !ec) choice.dir = absolute;
  std::string why;
  if (!ensure_directory(choice.dir, why)) {
    log::error("cannot create the data directory " + choice.dir.string() + " (chosen by " +
               choice.source + "): " + why);
    return std::nullopt;
  }
  return choice.dir;
}

}  // namespace salon::engine
