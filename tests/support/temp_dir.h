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

// Makes a directory refuse new files for the object's lifetime, even to root: by taking its
// write permission, or, where that binds nobody (root), by a read-only bind mount of it in
// this process's own mount namespace. held() is false, with why(), only where neither works.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(std::filesystem::path dir);
  ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
  ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;
  ~ReadOnlyDirectory();

  [[nodiscard]] bool held() const { return why_.empty(); }
  [[nodiscard]] const std::string& why() const { return why_; }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string why_;
};

// A small disk of its own (a tmpfs of `bytes`) mounted on an existing empty directory for
// the object's lifetime, in this process's own mount namespace, which the programs it starts
// share. held() is false, with why(), where mounting is not allowed.
class SmallDisk {
 public:
  SmallDisk(std::filesystem::path dir, std::size_t bytes);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk();

  [[nodiscard]] bool held() const { return why_.empty(); }
  [[nodiscard]] const std::string& why() const { return why_; }
  // Fills what is left with a file of that name, so the next write finds the disk full.
  void fill(const std::string& name) const;

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace salon::test
