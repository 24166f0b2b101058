// Every input kept under tests/fuzz_cases/<kind>/ (ones that once broke the game, found by
// ./salon torture or by hand) goes through the same checks the fuzzers make.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_targets.h"

namespace salon {
namespace {

// One row of the suite. The name is used twice, as the folder under tests/fuzz_cases and as the
// test's suffix, so it must be an existing folder and hold only letters, digits and underscores,
// as GoogleTest requires.
struct Kind {
  const char* name;
  bool (*check)(const std::uint8_t*, std::size_t);
};

void PrintTo(const Kind& k, std::ostream* out) { *out << k.name; }

class FuzzCases : public ::testing::TestWithParam<Kind> {};

TEST_P(FuzzCases, EveryKeptInputIsHandled) {
  const auto dir =
      std::filesystem::path(SALON_SOURCE_DIR) / "tests" / "fuzz_cases" / GetParam().name;
  int cases = 0;
  // A missing folder makes the iterator throw, which fails the test. Subfolders are not descended
  // into.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Binary mode keeps line-end bytes as stored on platforms that would translate them.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    EXPECT_TRUE(GetParam().check(bytes.data(), bytes.size())) << entry.path().filename();
    ++cases;
  }
  // With an empty folder the loop checks nothing, so without this the test would pass having tried
  // no input.
  EXPECT_GT(cases, 0) << "no kept inputs in " << dir;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FuzzCases,
                         ::testing::Values(Kind{"settings", fuzz::fuzz_settings},
                                           Kind{"level_data", fuzz::fuzz_level_data},
                                           Kind{"script", fuzz::fuzz_script},
                                           Kind{"command_line", fuzz::fuzz_command_line},
                                           Kind{"png", fuzz::fuzz_png}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace salon
