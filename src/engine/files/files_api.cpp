// The platform's file functions over the running engine's data directory.

#include "engine/core/services.h"
#include "engine/files/atomic_write.h"
#include "engine/files/data_dir.h"
#include "engine/files/read_file.h"
#include "engine/files/save_problems.h"
#include "platform/assert.h"
#include "platform/files.h"
#include "platform/log.h"

namespace salon::files {

std::filesystem::path persistent_dir() {
  const std::filesystem::path& dir = engine::services().data_dir;
  SALON_ASSERT(!dir.empty(), "no engine is running; create an Engine first");
  // Checked on every call so a directory removed while the game runs comes back.
  std::string why;
  // A failure is only logged and the path is returned all the same, so a caller must still handle
  // its own read or write failing.
  if (!engine::ensure_directory(dir, why)) {
    log::error("cannot create the data directory " + dir.string() + ": " + why);
  }
  return dir;
}

std::filesystem::path persistent_path(std::string_view file_name) {
  // A '/' could lead out of the data directory, and joining an absolute name such as "/tmp/x"
  // would drop that directory altogether. A NUL would end the name early in system calls.
  const bool plain = !file_name.empty() && file_name != "." && file_name != ".." &&
                     file_name.find('/') == std::string_view::npos &&
                     file_name.find('\0') == std::string_view::npos;
  SALON_ASSERT(plain,
               "persistent_path takes a plain file name such as \"0 pic.png\": no '/', not "
               "empty, not \".\" or \"..\"");
  return persistent_dir() / file_name;
}

bool write_all(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // False does not prove that the old content is still there: when only the directory sync fails,
  // the new bytes are already under the name.
  const engine::WriteOutcome outcome = engine::write_file_atomically(path, bytes);
  if (!outcome.ok) log::warn("could not save " + path.string() + " (" + outcome.why + ")");
  return outcome.ok;
}

bool exists(const std::filesystem::path& path) {
  std::error_code error;
  // Looks at the name itself without following a link, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::optional<std::vector<std::uint8_t>> read_all(const std::filesystem::path& path) {
  return engine::read_file(path).bytes;
}

std::vector<SaveProblem> save_problems() {
  const engine::SaveProblems* problems = engine::services().save_problems;
  // Gives an empty list while the entry is null, where persistent_dir would assert.
  return problems ? problems->list() : std::vector<SaveProblem>{};
}

}  // namespace salon::files
