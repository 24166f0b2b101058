#pragma once
// One game per data directory. Two games writing one directory each keep their own copy of
// the settings and the last to write wins (money earned in one is lost), and both number
// photos from the same count. The lock is an exclusive flock on a file in the directory,
// held for the whole run and released by the system however the game ends, even killed;
// the file holds the owner's process id so a second game can say who has it.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "engine/files/posix_fd.h"

namespace salon::engine {

class DataDirLock {
 public:
  static constexpr const char* kFileName = "salon.lock";

  struct Refused {
    std::string message;         // for the console: which directory, held by whom, what to do
    std::optional<pid_t> owner;  // the holder's process id, when its file says
  };

  // Takes the lock on dir without waiting; dir must exist. Nothing in dir but the lock file
  // is touched, and that only once the lock is ours.
  [[nodiscard]] static std::variant<DataDirLock, Refused> acquire(const std::filesystem::path& dir);

  DataDirLock(DataDirLock&&) noexcept = default;
  DataDirLock& operator=(DataDirLock&&) noexcept = default;

 private:
  explicit DataDirLock(PosixFd fd) : fd_(std::move(fd)) {}
  PosixFd fd_;
};

}  // namespace salon::engine
