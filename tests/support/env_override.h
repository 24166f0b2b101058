#pragma once
// Sets or clears an environment variable for a test's lifetime, then restores it.

#include <optional>
#include <string>

namespace salon::test {

class EnvOverride {
 public:
  // value none clears the variable.
  EnvOverride(std::string name, const std::optional<std::string>& value);
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  ~EnvOverride();

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace salon::test
