#pragma once
// Reads an analytics JSON-lines file back: one parsed object per line; a line that does not
// parse becomes a discarded value, so tests see damage instead of skipping it.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace salon::test {

[[nodiscard]] std::vector<std::string> read_lines(const std::filesystem::path& path);
[[nodiscard]] std::vector<nlohmann::json> read_analytics_file(const std::filesystem::path& path);

}  // namespace salon::test
