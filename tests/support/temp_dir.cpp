#include "support/temp_dir.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/assert.h"

namespace salon::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "salon-test-XXXXXX").string();
  SALON_ASSERT(::mkdtemp(pattern.data()), "cannot create a temporary directory for a test");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may leave a directory without write permission behind; restore it to clean up.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  std::filesystem::remove_all(path_, ec);
}

void write_text(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  SALON_ASSERT(out.good(), "cannot write a test fixture file");
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Whether a directory without write permission really refuses new files here (not so when
// running as root).
bool write_permission_enforced() {
  TempDir dir;
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::filesystem::path probe = dir / "probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

bool write_file(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Gives this process a mount namespace of its own, once (each test runs in its own process,
// so nothing outside the test sees its mounts). Root in a container may lack the right to
// make one directly; a user namespace mapping root to itself then grants it.
std::string own_mount_namespace() {
  static std::string why = []() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) {
      const uid_t uid = ::getuid();
      const gid_t gid = ::getgid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string("cannot make a mount namespace: ") + std::strerror(errno);
      }
      (void)write_file("/proc/self/setgroups", "deny");
      const std::string uid_map = std::to_string(uid) + " " + std::to_string(uid) + " 1";
      const std::string gid_map = std::to_string(gid) + " " + std::to_string(gid) + " 1";
      if (!write_file("/proc/self/uid_map", uid_map) || !write_file("/proc/self/gid_map", gid_map))
        return "cannot map the user into a user namespace";
    }
    // Mounts made here must not propagate back to the system's namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    return {};
  }();
  return why;
}

}  // namespace

ReadOnlyDirectory::ReadOnlyDirectory(std::filesystem::path dir) : dir_(std::move(dir)) {
  if (write_permission_enforced()) {
    std::filesystem::permissions(
        dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return;
  }
  why_ = own_mount_namespace();
  if (!why_.empty()) return;
  if (::mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    why_ = std::string("cannot bind-mount the directory: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
  if (::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    why_ = std::string("cannot make the bind mount read-only: ") + std::strerror(errno);
  }
}

ReadOnlyDirectory::~ReadOnlyDirectory() {
  if (mounted_) {
    ::umount2(dir_.c_str(), MNT_DETACH);
  } else {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
  }
}

SmallDisk::SmallDisk(std::filesystem::path dir, std::size_t bytes) : dir_(std::move(dir)) {
  why_ = own_mount_namespace();
  if (!why_.empty()) return;
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why_ = std::string("cannot mount a small disk: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

void SmallDisk::fill(const std::string& name) const {
  const int fd = ::open((dir_ / name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // The last partial block too, down to the byte.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

}  // namespace salon::test
