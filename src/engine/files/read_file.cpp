/*
 * Opens the path, checks on the open descriptor that it is a regular file within the bound, then
 * reads it in chunks until end of file. Each failure returns through failed, with bytes left unset
 * and the errno kept, which is what missing() tests. PosixFd closes the file on every return.
 */
#include "engine/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/files/posix_fd.h"

namespace salon::engine {
namespace {

// The errno arrives by value, so building the message cannot change the code that is reported.
ReadOutcome failed(std::string_view what, const std::filesystem::path& path, int err) {
  ReadOutcome out;
  out.error = err;
  out.why = std::string(what) + ' ' + path.string() + ": " + std::strerror(err);
  return out;
}

}  // namespace

ReadOutcome read_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // O_NONBLOCK so a named pipe under the name cannot stall the frame; it is refused below.
  PosixFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) return failed("cannot open", path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failed("cannot inspect", path, errno);
  if (!S_ISREG(info.st_mode)) {
    ReadOutcome out = failed("cannot read", path, EINVAL);
    // Replaces the text for EINVAL, which would not tell the reader what is wrong with the path.
    out.why = "cannot read " + path.string() + ": not a regular file";
    return out;
  }

  auto too_big = [&] {
    ReadOutcome out = failed("cannot read", path, EFBIG);
    out.why =
        "cannot read " + path.string() + ": larger than " + std::to_string(max_bytes) + " bytes";
    return out;
  };
  // The bound is inclusive: with max_bytes 100, a file of 100 bytes is read and one of 101 is
  // refused.
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return too_big();

  std::vector<std::uint8_t> bytes;
  // Only a hint from the size seen at opening; the loop trusts read, so a file that shrank yields
  // just what was there.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed("cannot read", path, errno);
    }
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) return too_big();
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ReadOutcome out;
  // An empty file gives an empty vector, not none, so it still counts as read.
  out.bytes = std::move(bytes);
  return out;
}

}  // namespace salon::engine
