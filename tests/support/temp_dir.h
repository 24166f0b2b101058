#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it.

#include <filesystem>
#include <string>
#include <string_view>

namespace salon::test {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

// Plain, non-atomic file helpers for setting up and checking fixtures.
void write_text(const std::filesystem::path& path, std::string_view text);
[[nodiscard]] std::string read_text(const std::filesystem::path& path);

// Whether a directory without write permission really refuses new files here (not so when
// running as root). Tests of read-only directories skip themselves when it is false.
[[nodiscard]] bool write_permission_enforced();

}  // namespace salon::test
