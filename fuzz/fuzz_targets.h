#pragma once
// What ./salon torture fuzzes, one function per kind of input the game reads. Each takes any
// bytes and returns false when the game mishandled them (a crash or a sanitizer report stops
// the process first). The fuzz build drives them from libFuzzer; the test suite replays the
// inputs kept under tests/fuzz_cases/<kind>/ so a fault once found stays fixed.

#include <cstddef>
#include <cstdint>

namespace salon::fuzz {

[[nodiscard]] bool fuzz_settings(const std::uint8_t* data, std::size_t size);
[[nodiscard]] bool fuzz_level_data(const std::uint8_t* data, std::size_t size);
[[nodiscard]] bool fuzz_script(const std::uint8_t* data, std::size_t size);
[[nodiscard]] bool fuzz_command_line(const std::uint8_t* data, std::size_t size);
[[nodiscard]] bool fuzz_png(const std::uint8_t* data, std::size_t size);

}  // namespace salon::fuzz
