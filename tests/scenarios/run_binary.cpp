/*
 * Turns an argument list into one quoted shell command, reads the merged output to its end through
 * a pipe, then takes the exit code from pclose.
 */
#include "run_binary.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace salon::test {
namespace {
std::string quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      // A quote cannot stand inside single quotes, so it closes, escapes and reopens them: it's
      // becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}
}  // namespace

RunResult run_salon(const std::vector<std::string>& args) {
  std::string command = quote(SALON_BINARY);
  for (const auto& a : args) command += " " + quote(a);
  command += " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace salon::test
