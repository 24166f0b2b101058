#include "engine/files/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/log.h"

namespace salon::engine {
namespace {

std::optional<pid_t> owner_in(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return std::nullopt;
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(text, text + n, pid);
  if (ec != std::errc{} || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

std::variant<DataDirLock, DataDirLock::Refused> DataDirLock::acquire(
    const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / kFileName;
  // Not through a link or onto a device: the lock file is always our own plain file.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  PosixFd fd(::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644));
  if (!fd && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A directory the game may not write in: a lock file already there still locks when
    // opened for reading. Without one, nothing can be saved there by anyone, this game
    // included, so there is nothing to guard; the saves' own failures tell the player.
    fd = PosixFd(::open(file.c_str(), O_RDONLY | kFlags));
    if (!fd && errno == ENOENT) {
      log::warn("cannot make the lock file " + file.string() +
                " (the directory is not writable); playing without the lock");
      return DataDirLock(PosixFd{});
    }
  }
  if (!fd) {
    return Refused{"cannot open the lock file " + file.string() + ": " + std::strerror(errno),
                   std::nullopt};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Refused{"the lock file " + file.string() + " is not a regular file; remove it",
                   std::nullopt};
  }
  int result = 0;
  do {
    result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno != EWOULDBLOCK) {
      return Refused{"cannot lock " + file.string() + ": " + std::strerror(errno), std::nullopt};
    }
    const std::optional<pid_t> owner = owner_in(fd.get());
    const std::string who =
        owner ? "another game (process " + std::to_string(*owner) + ")" : "another game";
    return Refused{"the data directory " + dir.string() + " is in use by " + who +
                       "; close that game first, or give this one its own directory with "
                       "--data-dir",
                   owner};
  }
  // Ours now: say who holds it. A failure here only costs the second game's message its pid.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd.get(), 0) == 0) (void)!::pwrite(fd.get(), pid.data(), pid.size(), 0);
  return DataDirLock(std::move(fd));
}

}  // namespace salon::engine
