// ./salon torture's kill half: writers are killed with SIGKILL at random moments, and after
// every kill what they left is checked. Two writers:
//  - the engine's own settings store and photo writer, rewriting settings.json and three
//    photos in a loop with content that shows exactly which write it came from, so a file
//    must be precisely the old state or the new one;
//  - the game binary itself running a script, killed anywhere from start-up to exit, after
//    which settings.json must parse as the game's own form and every PNG must be whole.
// Both hold the lock on their data directory, and the engine's writer also adds numbered
// photos that must never replace one another, alternating the no-replace rename with the
// hard link of systems without it; some kills land in the first moments of a writer, while
// it takes the lock. A second game started next to a running one must be turned away.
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
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/files/atomic_write.h"
#include "engine/files/data_dir_lock.h"
#include "engine/render/png_codec.h"
#include "engine/settings/settings_store.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kPhotos = 3;
constexpr int kAlbumLimit = 2000;  // numbered photos a torture run makes at most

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

std::string album_name(int n) { return std::to_string(n) + " pic.png"; }

// The album photo numbered n: its colour says n.
glm::u8vec4 album_colour(int n) {
  return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 200, 255};
}

[[noreturn]] void write_forever(const fs::path& dir, bool link_only) {
  salon::log::set_sink([](salon::log::Level, std::string_view) {});
  salon::engine::place_new_files_by_link_only(link_only);
  // As the game does: the lock first, then the sweep of dead writers' temporaries.
  auto lock = salon::engine::DataDirLock::acquire(dir);
  if (!std::holds_alternative<salon::engine::DataDirLock>(lock)) ::_exit(3);
  salon::engine::remove_stale_temporaries(dir);
  salon::engine::remove_stale_temporaries(dir / "album");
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
    if (g % 3 == 1 && store.get_int("album", 0) < kAlbumLimit) {
      // A new numbered photo, put in place without replacing, then counted, as the game does.
      // The number asked for may be taken (a kill after the rename, before the count): the
      // photo moves on and shows the number it got.
      const int first = store.get_int("album", 0);
      int n = first;
      for (; fs::exists(dir / "album" / album_name(n)); ++n) {
      }
      salon::Texture photo(16, 16, album_colour(n));
      const auto out = salon::engine::write_new_file(dir / "album", first, album_name,
                                                     salon::engine::encode_png(photo));
      if (out.number) {
        store.set_int("album", *out.number + 1);
        store.flush();
      }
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
  Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  // The album's count moves on its own steps.
  if (json.is_object()) json.erase("album");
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

// The album as the kills leave it: every photo whole, showing its own number, none ever
// changed once seen, and every number below the stored count present.
void check_album(const fs::path& dir, std::map<std::string, std::vector<std::uint8_t>>& seen,
                 Tally& tally) {
  if (!fs::exists(dir / "album")) return;
  for (const auto& entry : fs::directory_iterator(dir / "album")) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') continue;  // a dead writer's temporary, swept by the next
    const auto bytes = read_bytes(entry.path());
    const auto known = seen.find(name);
    if (known != seen.end()) {
      if (known->second != bytes) tally.fail("album photo " + name + " was replaced");
      continue;
    }
    salon::Texture texture;
    ++tally.photos_checked;
    if (!salon::engine::decode_png(bytes, texture)) {
      tally.fail("album photo " + name + " is not a complete PNG");
      continue;
    }
    if (texture.pixel(0, 0) != album_colour(std::atoi(name.c_str())))
      tally.fail("album photo " + name + " is another number's photo");
    seen[name] = bytes;
  }
  const auto json = Json::parse(read_bytes(dir / "settings.json"), nullptr, false);
  const int count = json.is_object() ? json.value("album", 0) : 0;
  for (int n = 0; n < count; ++n)
    if (!fs::exists(dir / "album" / album_name(n)))
      tally.fail("the album count " + std::to_string(count) + " is ahead of photo " +
                 std::to_string(n));
}

void writer_kills(int kills, const fs::path& dir, std::mt19937& random, Tally& tally) {
  fs::create_directories(dir / "album");
  int last = 0;
  std::uniform_int_distribution<long> delay_us(0, 6000);
  std::uniform_int_distribution<long> early_us(0, 3000);
  std::map<std::string, std::vector<std::uint8_t>> album;
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    if (child == 0) write_forever(dir, k % 2 == 1);
    if (k % 4 == 3) {
      // Early, while it takes the lock, sweeps and loads.
      sleep_us(early_us(random));
    } else {
      // Wait for progress past the last state, so the kill lands while it is writing.
      int seen = last;
      for (int poll = 0; poll < 10000 && seen <= last; ++poll) {
        sleep_us(50);
        seen = settings_generation(dir / "settings.json", tally).value_or(seen);
      }
      // Writing, it holds the lock: a second writer is turned away and told who has it.
      auto second = salon::engine::DataDirLock::acquire(dir);
      const auto* refused = std::get_if<salon::engine::DataDirLock::Refused>(&second);
      if (!refused || refused->owner != child)
        tally.fail("a second writer got past the lock of a running one");
      sleep_us(delay_us(random));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status))
      tally.fail("a writer could not take the lock its killed predecessor held");
    ++tally.kills;
    // The kill released the lock.
    if (!std::holds_alternative<salon::engine::DataDirLock>(
            salon::engine::DataDirLock::acquire(dir)))
      tally.fail("a killed writer's lock outlived it");
    check_album(dir, album, tally);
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
  salon::engine::remove_stale_temporaries(dir / "album");
  for (const auto& entry : fs::directory_iterator(dir / "album"))
    if (fs::hard_link_count(entry.path()) != 1)
      tally.fail("album photo " + entry.path().filename().string() + " has a second name left");
  std::printf("torture: engine writer: %d kills, last settings generation %d, %zu album photos\n",
              kills, last, album.size());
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
  int turned_away = 0;
  for (int k = 0; k < kills; ++k) {
    // Every fifth run starts afresh; the others resume from what the last kill left.
    if (k % 5 == 0) fs::remove_all(dir);
    // Every third run has a second game started beside it, which must be turned away while
    // the first holds the directory, and leave nothing behind.
    if (k % 3 == 1) {
      const double at = moment(random);
      const pid_t first = ::fork();
      if (first == 0) ::_exit(run_and_kill(game, script, dir, at) ? 0 : 1);
      sleep_us(static_cast<long>(std::uniform_real_distribution<double>(0.0, at)(random) * 1e6));
      const fs::path console = dir.parent_path() / "second-game.txt";
      const std::string command = "'" + game + "' --headless --data-dir '" + dir.string() +
                                  "' --max-seconds 0.5 >'" + console.string() + "' 2>&1";
      const int status = std::system(command.c_str());
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      const std::string said = [&] {
        const auto bytes = read_bytes(console);
        return std::string(bytes.begin(), bytes.end());
      }();
      if (code == 1 && said.find("in use by another game") != std::string::npos) {
        ++turned_away;
      } else if (code != 0) {
        tally.fail("a second game ended with " + std::to_string(code) + ": " + said.substr(0, 200));
      }
      int first_status = 0;
      ::waitpid(first, &first_status, 0);
      ended_alone += WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0;
    } else {
      ended_alone += run_and_kill(game, script, dir, moment(random));
    }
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
  std::printf(
      "torture: game: %d kills over a %.1f s scripted run (%d ended before the kill); %d second "
      "games turned away\n",
      kills, whole, ended_alone, turned_away);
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
