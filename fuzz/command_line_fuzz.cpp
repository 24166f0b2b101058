// libFuzzer's entry for fuzz_command_line; a false result is a fault, kept as a crash input.

#include <cstdlib>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!salon::fuzz::fuzz_command_line(data, size)) std::abort();
  return 0;
}
