#include "engine/files/atomic_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/files/posix_fd.h"

namespace salon::engine {
namespace {

std::atomic<WrittenListener> g_written_listener{nullptr};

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

namespace {

// A synced temporary beside the final name, holding all the bytes; removed when dropped
// without being put in place.
class Temporary {
 public:
  Temporary(const std::filesystem::path& dir, const std::filesystem::path& final_name) : dir_(dir) {
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
      path_ = temporary_name(dir, final_name);
      // 0666 before the umask, like any file the user creates.
      file_ = PosixFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!file_ && errno != EEXIST) break;
    }
    if (!file_) {
      why_ = failure("cannot create a temporary file in", dir, errno);
      error_ = errno;
      path_.clear();
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    file_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Writes, syncs and closes; false with why() on failure.
  bool fill(std::span<const std::uint8_t> bytes) {
    if (!file_) return false;
    if (!write_fully(file_.get(), bytes)) return fail("cannot write");
    if (::fsync(file_.get()) != 0) return fail("cannot sync");
    if (!file_.close()) return fail("cannot close");
    return true;
  }
  // The temporary now lives under another name (or is gone): nothing to remove.
  void placed() { path_.clear(); }

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] const std::string& why() const { return why_; }
  [[nodiscard]] int error() const { return error_; }

 private:
  bool fail(std::string_view what) {
    error_ = errno;
    why_ = failure(what, path_, error_);
    return false;
  }

  std::filesystem::path dir_;
  std::filesystem::path path_;
  PosixFd file_;
  std::string why_;
  int error_ = 0;
};

// Makes a rename in dir durable.
WriteOutcome sync_directory(const std::filesystem::path& dir) {
  PosixFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_fd) return {false, failure("written but cannot open the directory", dir, errno), errno};
  // Some file systems cannot sync a directory (EINVAL); the rename is still atomic there.
  if (::fsync(dir_fd.get()) != 0 && errno != EINVAL) {
    return {false, failure("written but cannot sync the directory", dir, errno), errno};
  }
  return {true, {}, 0};
}

std::atomic<bool> g_link_only{false};

enum class Placement { placed, taken, failed };

// Gives the temporary the name `path` unless something already has it. The kernel's
// no-replace rename where the system has one; else a hard link, which also refuses a taken
// name, and then the temporary's own name goes; else (no hard links either, as in the
// browser's file system) a look before an ordinary rename, sound there because the lock on
// the data directory keeps every other game out and nothing else writes in it.
Placement place_without_replacing(const std::filesystem::path& temp,
                                  const std::filesystem::path& path) {
#ifndef __EMSCRIPTEN__
  if (!g_link_only.load()) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
      return Placement::placed;
    if (errno == EEXIST) return Placement::taken;
    // EINVAL: a file system without the flag; ENOSYS: a kernel without the call.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Placement::failed;
  }
#endif
  if (::link(temp.c_str(), path.c_str()) == 0) {
    // A kill here leaves the temporary as a second name of the photo; the start-up sweep of
    // dead writers' temporaries removes it.
    ::unlink(temp.c_str());
    return Placement::placed;
  }
  if (errno == EEXIST) return Placement::taken;
  if (errno != EPERM && errno != EMLINK && errno != ENOSYS && errno != ENOTSUP)
    return Placement::failed;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return Placement::taken;
  if (errno != ENOENT) return Placement::failed;
  return ::rename(temp.c_str(), path.c_str()) == 0 ? Placement::placed : Placement::failed;
}

}  // namespace

void place_new_files_by_link_only(bool link_only) { g_link_only = link_only; }

void set_written_listener(WrittenListener listener) { g_written_listener.store(listener); }

void tell_written(const std::filesystem::path& path) {
  if (const WrittenListener listener = g_written_listener.load()) listener(path);
}

WriteOutcome write_file_atomically(const std::filesystem::path& requested,
                                   std::span<const std::uint8_t> bytes) {
  const Destination destination = resolve_destination(requested);
  if (!destination.refusal.empty()) return {false, destination.refusal, EINVAL};
  const std::filesystem::path& path = destination.file;
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  Temporary temp(dir, path.filename());
  if (!temp.fill(bytes)) return {false, temp.why(), temp.error()};
  if (::rename(temp.path().c_str(), path.c_str()) != 0) {
    const int err = errno;
    return {false, failure("cannot replace", path, err), err};
  }
  temp.placed();
  tell_written(path);
  // The new content is in place; syncing the directory makes the rename itself durable.
  return sync_directory(dir);
}

NewFileOutcome write_new_file(const std::filesystem::path& dir, int first,
                              const std::function<std::string(int)>& name_of,
                              std::span<const std::uint8_t> bytes, int tries) {
  NewFileOutcome out;
  if (first < 0 || tries <= 0) {
    out.why = "no number to write under";
    out.error = EINVAL;
    return out;
  }
  Temporary temp(dir, name_of(first));
  if (!temp.fill(bytes)) {
    out.why = temp.why();
    out.error = temp.error();
    return out;
  }
  for (int i = 0; i < tries; ++i) {
    const int number = first + i;
    const std::filesystem::path path = dir / name_of(number);
    switch (place_without_replacing(temp.path(), path)) {
      case Placement::placed: {
        temp.placed();
        tell_written(path);
        const WriteOutcome synced = sync_directory(dir);
        out.ok = synced.ok;
        out.why = synced.why;
        out.error = synced.error;
        out.number = number;  // in place even when the directory would not sync
        return out;
      }
      case Placement::taken:
        ++out.taken;
        if (number == std::numeric_limits<int>::max()) i = tries;  // no number above
        break;
      case Placement::failed:
        out.error = errno;
        out.why = failure("cannot put the file in place as", path, out.error);
        return out;
    }
  }
  out.error = EEXIST;
  out.why = "every name from " + name_of(first) + " on (" + std::to_string(out.taken) +
            " of them) is taken in " + dir.string();
  return out;
}

}  // namespace salon::engine
