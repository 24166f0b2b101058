#pragma once
// Runs the game binary with arguments and collects its exit code and console output.

#include <string>
#include <vector>

namespace salon::test {

struct RunResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

RunResult run_salon(const std::vector<std::string>& args);

}  // namespace salon::test
