// Any bytes under settings.json must load (defaults or the valid entries), be set aside with
// a short message, and leave a store that saves and reloads what it kept.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings/settings_store.h"
#include "fuzz_targets.h"
#include "platform/log.h"

namespace salon::fuzz {
namespace {

const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    // In memory where there is such a file system: every load and save syncs.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "salon-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

}  // namespace

bool fuzz_settings(const std::uint8_t* data, std::size_t size) {
  bool long_message = false;
  log::set_sink([&](log::Level, std::string_view text) { long_message |= text.size() > 2000; });
  std::filesystem::remove_all(scratch());
  std::filesystem::create_directories(scratch());
  const std::filesystem::path file = scratch() / "settings.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int money = 0;
  bool ok = true;
  {
    engine::SettingsStore store(file);
    money = store.get_int("money", 7);
    store.set_int("fuzz", 1);
    store.flush();
  }
  {
    // What was kept survives the save, next to the new key, and loads without complaint.
    const bool had_message = long_message;
    engine::SettingsStore again(file);
    ok = again.get_int("money", 7) == money && again.get_int("fuzz", 0) == 1;
    long_message = had_message;
  }
  log::set_sink({});
  return ok && !long_message;
}

}  // namespace salon::fuzz
