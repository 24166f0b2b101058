// ./salon torture's kill half: writers are killed with SIGKILL at random moments, and after
// every kill what they left is checked. Two writers:
//  - the engine's own settings store and photo writer, rewriting settings.json and three
//    photos in a loop with content that shows exactly which write it came from, so a file
//    must be precisely the old state or the new one;
//  - the game binary itself running a script, killed anywhere from start-up to exit, after
//    which settings.json must parse as the game's own form and every PNG must be whole.
// Usage: salon_torture_kill WRITER_KILLS GAME_KILLS GAME_BINARY SCRIPT WORK_DIR [SEED]

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/files/atomic_write.h"
#include "engine/render/png_codec.h"
#include "engine/settings/settings_store.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kPhotos = 3;

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void sleep_us(long us) {
  const timespec pause{us / 1'000'000, (us % 1'000'000) * 1000};
  ::nanosleep(&pause, nullptr);
}

// The settings the writer stores at generation g: they grow and every value changes, so a
// torn or mixed file cannot pass for a whole state.
Json settings_state(int g) {
  Json state = Json::object();
  state["generation"] = g;
  for (int i = 0; i < std::min(g, 400); ++i) state["key " + std::to_string(i)] = g * 1000 + i;
  return state;
}

// The photo of generation g: its width and its one colour both say g.
glm::u8vec4 photo_colour(int g) {
  return {static_cast<std::uint8_t>(g * 37), static_cast<std::uint8_t>(g * 11),
          static_cast<std::uint8_t>(g / 256), 255};
}
int photo_width(int g) { return 64 + g % 64; }

[[noreturn]] void write_forever(const fs::path& dir) {
  salon::log::set_sink([](salon::log::Level, std::string_view) {});
  salon::engine::SettingsStore store(dir / "settings.json");
  for (int g = store.get_int("generation", 0) + 1;; ++g) {
    const Json state = settings_state(g);
    for (const auto& [key, value] : state.items()) store.set_int(key, value.get<int>());
    store.flush();
    if (g % 3 == 0) {
      salon::Texture photo(photo_width(g), 48, photo_colour(g));
      (void)salon::engine::write_file_atomically(dir / (std::to_string(g % kPhotos) + " pic.png"),
                                                 salon::engine::encode_png(photo));
    }
  }
}

struct Tally {
  int kills = 0;
  int failures = 0;
  int photos_checked = 0;
  void fail(const std::string& what) {
    ++failures;
    if (failures <= 20) std::fprintf(stderr, "torture: FAILED: %s\n", what.c_str());
  }
};

// The generation the settings file holds, checked to be exactly that state; 0 when there is
// none yet, nullopt when broken.
std::optional<int> settings_generation(const fs::path& file, Tally& tally) {
  if (!fs::exists(file)) return 0;
  const auto bytes = read_bytes(file);
  const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("generation") ||
      !json["generation"].is_number_integer()) {
    tally.fail("settings.json is not a whole state after kill " + std::to_string(tally.kills));
    return std::nullopt;
  }
  const int g = json["generation"].get<int>();
  if (json != settings_state(g)) {
    tally.fail("settings.json mixes states at generation " + std::to_string(g));
    return std::nullopt;
  }
  return g;
}

// A PNG that decodes whole; with expect_pattern, one that is exactly some generation's photo.
bool whole_png(const fs::path& file, bool expect_pattern, Tally& tally) {
  salon::Texture texture;
  ++tally.photos_checked;
  if (!salon::engine::decode_png(read_bytes(file), texture)) {
    tally.fail(file.filename().string() + " is not a complete PNG");
    return false;
  }
  if (!expect_pattern) return true;
  const glm::u8vec4 first = texture.pixel(0, 0);
  for (int y = 0; y < texture.height(); ++y)
    for (int x = 0; x < texture.width(); ++x)
      if (texture.pixel(x, y) != first) {
        tally.fail(file.filename().string() + " mixes two photos");
        return false;
      }
  for (int g = texture.width() - 64; g < 1'000'000; g += 64)
    if (photo_colour(g) == first && g % 3 == 0) return true;
  tally.fail(file.filename().string() + " is no photo the writer made");
  return false;
}

void writer_kills(int kills, const fs::path& dir, std::mt19937& random, Tally& tally) {
  fs::create_directories(dir);
  int last = 0;
  std::uniform_int_distribution<long> delay_us(0, 6000);
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    if (child == 0) write_forever(dir);
    // Wait for progress past the last state, so every kill lands while it is writing.
    int seen = last;
    for (int poll = 0; poll < 10000 && seen <= last; ++poll) {
      sleep_us(50);
      seen = settings_generation(dir / "settings.json", tally).value_or(seen);
    }
    sleep_us(delay_us(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ++tally.kills;
    const auto g = settings_generation(dir / "settings.json", tally);
    if (g && *g < last) tally.fail("an older settings state came back");
    if (g) last = *g;
    for (int p = 0; p < kPhotos; ++p) {
      const fs::path photo = dir / (std::to_string(p) + " pic.png");
      if (fs::exists(photo)) whole_png(photo, true, tally);
    }
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().find(".corrupt") != std::string::npos)
        tally.fail("a state was judged corrupt: " + entry.path().filename().string());
  }
  std::printf("torture: engine writer: %d kills, last settings generation %d\n", kills, last);
}

// Runs the game on the script, kills it after `after` seconds; whether it ended by itself.
bool run_and_kill(const std::string& game, const std::string& script, const fs::path& data,
                  double after) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // The script's shots land in the data directory, next to the game's own files.
    fs::create_directories(data);
    if (::chdir(data.c_str()) != 0) ::_exit(126);
    ::execl(game.c_str(), game.c_str(), "--headless", "--data-dir", data.c_str(), "--script",
            script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(after);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) return true;
    sleep_us(2000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return false;
}

void game_kills(int kills, const std::string& game, const std::string& script, const fs::path& dir,
                std::mt19937& random, Tally& tally) {
  // One whole run first, to learn how long the script takes.
  fs::remove_all(dir);
  const auto t0 = std::chrono::steady_clock::now();
  run_and_kill(game, script, dir, 600);
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::uniform_real_distribution<double> moment(0.05, whole * 1.05);
  int ended_alone = 0;
  for (int k = 0; k < kills; ++k) {
    // Every fifth run starts afresh; the others resume from what the last kill left.
    if (k % 5 == 0) fs::remove_all(dir);
    ended_alone += run_and_kill(game, script, dir, moment(random));
    ++tally.kills;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".corrupt") != std::string::npos) tally.fail("the game set aside " + name);
      if (name.size() > 4 && name.substr(name.size() - 4) == ".png" && name[0] != '.')
        whole_png(entry.path(), false, tally);
    }
    const fs::path settings = dir / "settings.json";
    if (!fs::exists(settings)) continue;
    const auto bytes = read_bytes(settings);
    const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    bool ints = json.is_object();
    if (ints)
      for (const auto& [key, value] : json.items()) ints &= value.is_number_integer();
    if (!ints) tally.fail("the game left a settings.json that is not its own form");
  }
  std::printf("torture: game: %d kills over a %.1f s scripted run (%d ended before the kill)\n",
              kills, whole, ended_alone);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: salon_torture_kill WRITER_KILLS GAME_KILLS GAME SCRIPT WORK_DIR [SEED]\n");
    return 2;
  }
  const int writer = std::atoi(argv[1]);
  const int game = std::atoi(argv[2]);
  // The game runs in its data directory, so every path is made absolute first.
  const fs::path work = fs::absolute(argv[5]);
  const std::string game_binary = fs::absolute(argv[3]).string();
  const std::string script = fs::absolute(argv[4]).string();
  const unsigned seed =
      argc > 6 ? static_cast<unsigned>(std::atoll(argv[6])) : std::random_device{}();
  std::mt19937 random(seed);
  std::printf("torture: kill seed %u\n", seed);
  Tally tally;
  fs::remove_all(work);
  writer_kills(writer, work / "writer", random, tally);
  if (game > 0) game_kills(game, game_binary, script, work / "game", random, tally);
  std::printf("torture: %d kills, %d photos checked, %d failures\n", tally.kills,
              tally.photos_checked, tally.failures);
  return tally.failures == 0 ? 0 : 1;
}
