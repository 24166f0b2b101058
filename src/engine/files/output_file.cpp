/*
 * Opens a file for output only when it is a regular file, or a new name in an existing directory.
 * open_output_file asks check_output_file first, which gives a precise reason before anything is
 * created, then examines the opened descriptor too, because the path may have changed in between.
 * write_text works on a bare descriptor and reports failure through errno.
 */
#include "engine/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace salon::engine {
namespace {

std::string not_regular(const std::filesystem::path& path) {
  return path.string() + " is not a regular file (a pipe, a device or a directory)";
}

}  // namespace

std::optional<std::string> check_output_file(const std::filesystem::path& path) {
  struct stat info {};
  // stat follows links, so a link to a regular file passes, and a dangling one gives ENOENT and is
  // treated as a new file.
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode))
      return path.string() + " is a directory, not a regular file; give a file name";
    if (!S_ISREG(info.st_mode)) return not_regular(path);
    return std::nullopt;
  }
  if (errno != ENOENT) return "cannot inspect " + path.string() + ": " + std::strerror(errno);
  // A bare name such as "out.txt" has no parent, so the working directory is checked.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return "the directory of " + path.string() + " does not exist";
  }
  return std::nullopt;
}

PosixFd open_output_file(const std::filesystem::path& path, OutputMode mode, std::string& why) {
  if (auto refusal = check_output_file(path)) {
    why = *refusal;
    return {};
  }
  // Read too: an append looks at the last byte to start on a fresh line.
  int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (mode == OutputMode::append) flags |= O_APPEND;
  PosixFd fd(::open(path.c_str(), flags, 0666));
  if (!fd) {
    // A pipe without a reader refuses a non-blocking open for writing.
    why = errno == ENXIO ? not_regular(path)
                         : "cannot open " + path.string() + ": " + std::strerror(errno);
    return {};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    why = not_regular(path);
    return {};
  }
  // A regular file never blocks; the flag only guarded the open.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // Emptied here and not by O_TRUNC in the open, so nothing is cut before the descriptor is known
  // to be a regular file.
  if (mode == OutputMode::truncate && ::ftruncate(fd.get(), 0) != 0) {
    why = "cannot empty " + path.string() + ": " + std::strerror(errno);
    return {};
  }
  return fd;
}

bool write_text(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace salon::engine
