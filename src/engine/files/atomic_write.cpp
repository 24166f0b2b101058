#include "engine/files/atomic_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/files/posix_fd.h"

namespace salon::engine {
namespace {

std::string failure(std::string_view what, const std::filesystem::path& path, int err) {
  std::string text(what);
  text += ' ';
  text += path.string();
  text += ": ";
  text += std::strerror(err);
  return text;
}

bool write_fully(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A fresh name beside the target. Hidden, and unique per process and call, so two writers
// never share a temporary; O_EXCL below guards against leftovers of a crashed run.
std::filesystem::path temporary_name(const std::filesystem::path& dir,
                                     const std::filesystem::path& file_name) {
  // Settings are written on the main thread and photos on a worker.
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name += file_name.string();
  name += ".tmp.";
  name += std::to_string(::getpid());
  name += '.';
  name += std::to_string(counter++);
  return dir / name;
}

// The writer's pid when name has the form of one of our temporaries, ".NAME.tmp.PID.N".
std::optional<pid_t> temporary_owner(const std::string& name) {
  if (name.size() < 2 || name[0] != '.') return std::nullopt;
  const std::size_t last_dot = name.rfind('.');
  const std::size_t pid_dot = name.rfind('.', last_dot - 1);
  if (pid_dot == std::string::npos || pid_dot < 5 || name.compare(pid_dot - 4, 4, ".tmp") != 0) {
    return std::nullopt;
  }
  auto digits = [&](std::size_t from, std::size_t to) {
    return to > from && std::all_of(name.begin() + from, name.begin() + to,
                                    [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid_dot + 1, last_dot) || !digits(last_dot + 1, name.size())) return std::nullopt;
  if (last_dot - pid_dot - 1 > 9) return std::nullopt;
  return static_cast<pid_t>(std::stol(name.substr(pid_dot + 1, last_dot - pid_dot - 1)));
}

}  // namespace

std::size_t remove_stale_temporaries(const std::filesystem::path& dir) {
  std::size_t removed = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::optional<pid_t> owner = temporary_owner(it->path().filename().string());
    if (!owner || !it->is_regular_file(ec)) continue;
    // A live owner other than us may be about to rename it (signal 0 only probes).
    const bool alive = *owner != ::getpid() && (::kill(*owner, 0) == 0 || errno == EPERM);
    if (!alive && ::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

namespace {

// Where the bytes must land: path itself, or the file a symbolic link at path leads to (the
// player may keep their settings elsewhere and link them in; replacing the link would cut
// that tie). Anything under the name that is not a regular file is refused, so a device
// node, a pipe or a directory is never replaced.
struct Destination {
  std::filesystem::path file;
  std::string refusal;  // empty when the write may go ahead
};

Destination resolve_destination(const std::filesystem::path& path) {
  std::filesystem::path file = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
      if (errno == ENOENT) return {file, {}};  // a new file (a dangling link makes its target)
      return {file, failure("cannot inspect", file, errno)};
    }
    if (S_ISREG(info.st_mode)) return {file, {}};
    if (!S_ISLNK(info.st_mode)) {
      return {file, "refused to replace " + file.string() + ": it is not a regular file"};
    }
    char target[4096];
    const ssize_t n = ::readlink(file.c_str(), target, sizeof target - 1);
    if (n < 0) return {file, failure("cannot read the link", file, errno)};
    const std::filesystem::path next(std::string(target, static_cast<std::size_t>(n)));
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  return {path, failure("cannot follow the links at", path, ELOOP)};
}

}  // namespace

WriteOutcome write_file_atomically(const std::filesystem::path& requested,
                                   std::span<const std::uint8_t> bytes) {
  const Destination destination = resolve_destination(requested);
  if (!destination.refusal.empty()) return {false, destination.refusal};
  const std::filesystem::path& path = destination.file;
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  std::filesystem::path temp;
  PosixFd file;
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    temp = temporary_name(dir, path.filename());
    // 0666 before the umask, like any file the user creates.
    file = PosixFd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file && errno != EEXIST) break;
  }
  if (!file) return {false, failure("cannot create a temporary file in", dir, errno)};

  auto abandon = [&](std::string_view what, const std::filesystem::path& subject) {
    const int err = errno;
    file.reset();
    ::unlink(temp.c_str());
    return WriteOutcome{false, failure(what, subject, err)};
  };
  if (!write_fully(file.get(), bytes)) return abandon("cannot write", temp);
  if (::fsync(file.get()) != 0) return abandon("cannot sync", temp);
  if (!file.close()) return abandon("cannot close", temp);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace", path);

  // The new content is in place; syncing the directory makes the rename itself durable.
  PosixFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_fd) return {false, failure("replaced but cannot open the directory", dir, errno)};
  // Some file systems cannot sync a directory (EINVAL); the rename is still atomic there.
  if (::fsync(dir_fd.get()) != 0 && errno != EINVAL) {
    return {false, failure("replaced but cannot sync the directory", dir, errno)};
  }
  return {true, {}};
}

}  // namespace salon::engine
