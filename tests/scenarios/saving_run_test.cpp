// The game binary where saving is hard: a second game on the same data directory, a settings
// file it may not read, a disk that fills up during a level, a pipe given for the frame
// timings and a signal in the first moments of start-up. Each must end with nothing stored
// lost, a clear message and the exit code a shell expects.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace salon {
namespace {

using Clock = std::chrono::steady_clock;

void sleep_ms(long ms) {
  const timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
  ::nanosleep(&pause, nullptr);
}

// The game binary running with its console in a file.
class Game {
 public:
  Game(const std::vector<std::string>& args, const std::filesystem::path& console,
       const std::vector<std::string>& prefix = {})
      : console_(console) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      ::dup2(out, 1);
      ::dup2(out, 2);
      std::vector<std::string> all = prefix;
      all.push_back(SALON_BINARY);
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game() {
    if (!done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  [[nodiscard]] pid_t pid() const { return pid_; }
  // Its exit code (or minus its signal) once it ended, without waiting.
  std::optional<int> poll() {
    int status = 0;
    if (done_ || ::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    done_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  // Its exit code, or minus the signal it died of; a run still going after `seconds` is
  // killed and gives -SIGKILL, which no test expects.
  int wait(double seconds = 300) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      }
      sleep_ms(5);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    done_ = true;
    return -SIGKILL;
  }
  [[nodiscard]] std::string console() const { return test::read_text(console_); }

 private:
  std::filesystem::path console_;
  pid_t pid_ = -1;
  bool done_ = false;
};

bool wait_for(const std::function<bool()>& ready, double seconds = 300) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    if (ready()) return true;
    sleep_ms(2);
  }
  return false;
}

TEST(SavingRun, ASecondGameOnTheSameDirectoryNamesTheFirstAndChangesNothing) {
  test::TempDir dir;
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  test::write_text(data / "settings.json", R"({"Level": 2, "money": 1100})");
  Game first({"--headless", "--data-dir", data.string(), "--level", "2", "--max-seconds", "3600"},
             dir / "first.txt");
  ASSERT_TRUE(wait_for([&] { return test::read_text(data / "salon.lock").size() > 1; }));
  // The first game is playing; what it keeps must not change under the second.
  const std::string settings = test::read_text(data / "settings.json");
  Game second({"--headless", "--data-dir", data.string(), "--level", "3", "--max-seconds", "5"},
              dir / "second.txt");
  EXPECT_EQ(second.wait(), 1);
  const std::string said = second.console();
  EXPECT_NE(said.find("in use by another game (process " + std::to_string(first.pid()) + ")"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(data.string()), std::string::npos) << said;
  EXPECT_EQ(test::read_text(data / "settings.json"), settings) << "the second game wrote";
  EXPECT_EQ(test::read_text(data / "salon.lock"), std::to_string(first.pid()) + "\n");
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.wait(), 128 + SIGTERM);
  const auto json = nlohmann::json::parse(test::read_text(data / "settings.json"));
  EXPECT_EQ(json.value("money", 0), 1100);
  EXPECT_EQ(json.value("Level", 0), 2);

  // Once the first is gone, even killed, the directory is free again.
  Game killed({"--headless", "--data-dir", data.string(), "--level", "2", "--max-seconds", "3600"},
              dir / "killed.txt");
  ASSERT_TRUE(wait_for(
      [&] { return test::read_text(data / "salon.lock") == std::to_string(killed.pid()) + "\n"; }));
  ::kill(killed.pid(), SIGKILL);
  EXPECT_EQ(killed.wait(), -SIGKILL);
  Game after({"--headless", "--data-dir", data.string(), "--level", "2", "--max-seconds", "1"},
             dir / "after.txt");
  EXPECT_EQ(after.wait(), 0) << after.console();
}

TEST(SavingRun, APipeForTheFrameTimingsIsRefusedBeforeAnythingIsMade) {
  test::TempDir dir;
  const auto data = dir / "data";
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::string& target : {(dir / "pipe").string(), std::string("/dev/null"),
                                    dir.path().string(), (dir / "none" / "f.jsonl").string()}) {
    SCOPED_TRACE(target);
    Game game(
        {"--headless", "--data-dir", data.string(), "--max-seconds", "1", "--frame-stats", target},
        dir / "console.txt");
    EXPECT_EQ(game.wait(120), 2) << "a bad flag value, told at once";
    EXPECT_NE(game.console().find("--frame-stats"), std::string::npos) << game.console();
    EXPECT_FALSE(std::filesystem::exists(data)) << "checked with the other flags";
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
}

// Whether the process has a handler of its own for the signal (it catches it).
bool catches(pid_t pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal_number - 1)) & 1ULL;
  }
  return false;
}

TEST(SavingRun, ATermEarlyInStartUpEndsTheRunWithItsStatus) {
  // At 20 ms the game may still be loading (then the signal's default ends it, which a shell
  // reads as the same 143); from the moment it catches the signal, its handler must be the
  // game's and end the run the same way, whatever start-up is doing then.
  for (const bool when_caught : {false, true}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(when_caught ? "as soon as a handler is installed" : "at 20 ms");
      test::TempDir dir;
      const auto data = dir / "data";
      Game game(
          {"--headless", "--data-dir", data.string(), "--level", "2", "--max-seconds", "3600"},
          dir / "console.txt");
      if (when_caught) {
        ASSERT_TRUE(wait_for([&] { return catches(game.pid(), SIGTERM); }, 120));
      } else {
        sleep_ms(20);
      }
      ::kill(game.pid(), SIGTERM);
      const int code = game.wait(120);
      if (when_caught) {
        EXPECT_EQ(code, 128 + SIGTERM) << game.console();
      } else {
        EXPECT_TRUE(code == 128 + SIGTERM || code == -SIGTERM) << code << game.console();
      }
      if (std::filesystem::exists(data / "settings.json")) {
        EXPECT_TRUE(nlohmann::json::parse(test::read_text(data / "settings.json"), nullptr, false)
                        .is_object());
      }
    }
  }
}

TEST(SavingRun, ASettingsFileTheGameMayNotReadIsKeptAndNeverWrittenOver) {
  test::TempDir dir;
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  const std::string progress = R"({"Level": 4, "money": 2500, "SavedPictureCount": 7})";
  test::write_text(data / "settings.json", progress);
  ::chmod((data / "settings.json").c_str(), 0);
  // Root reads anything: run the game as nobody then, owner of the directory.
  std::vector<std::string> as_player;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    ::chown(dir.path().c_str(), 65534, 65534);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      ::chown(entry.path().c_str(), 65534, 65534);
    as_player = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  Game game({"--headless", "--data-dir", data.string(), "--level", "2", "--max-seconds", "2"},
            "/tmp/salon-unreadable-console-" + std::to_string(::getpid()) + ".txt", as_player);
  const int code = game.wait();
  const std::string said = game.console();
  std::filesystem::remove("/tmp/salon-unreadable-console-" + std::to_string(::getpid()) + ".txt");
  EXPECT_EQ(code, 0) << said;
  EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
  EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
  EXPECT_NE(said.find("not be saved"), std::string::npos) << said;
  EXPECT_NE(said.find("\"Level\" = 2"), std::string::npos) << "the exit names what was lost";
  ::chmod((data / "settings.json").c_str(), 0600);
  EXPECT_EQ(test::read_text(data / "settings.json"), progress);
  for (const auto& entry : std::filesystem::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
}

TEST(SavingRun, AFullDiskThroughALevelIsRetriedSlowlyToldAndLosesNothingStored) {
  test::TempDir dir;
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  test::SmallDisk disk(data, 2 << 20);
  if (!disk.held()) GTEST_SKIP() << disk.why();
  const std::string before = R"({"Level": 1, "money": 600, "SavedPictureCount": 0})";
  test::write_text(data / "settings.json", before);
  test::write_text(data / "analytics.jsonl", "");
  disk.fill("filler");
  {
    std::ofstream script(dir / "s.txt");
    // The level stores itself as the one to resume, which the full disk refuses; the player
    // sees the notice while the game goes on.
    script << "until state Menu 6\n"
              "expect setting Level 2\n"
              "wait 20\n"
              "expect active saveNotice true\n";
  }
  // Count the files made in the directory while the game runs: each try at a save is one.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, data.c_str(), IN_CREATE), 0);
  Game game({"--headless", "--data-dir", data.string(), "--level", "2", "--script",
             (dir / "s.txt").string()},
            dir / "console.txt");
  int made = 0;
  int code = -1;
  bool running = true;
  while (running) {
    char events[4096];
    ssize_t n;
    while ((n = ::read(watch, events, sizeof events)) > 0) {
      for (char* p = events; p < events + n;) {
        const auto* event = reinterpret_cast<inotify_event*>(p);
        ++made;
        p += sizeof(inotify_event) + event->len;
      }
    }
    if (auto ended = game.poll()) {
      code = *ended;
      running = false;
    }
    sleep_ms(5);
  }
  ::close(watch);
  const std::string said = game.console();
  EXPECT_EQ(code, 0) << "the script held: the game played on" << said;
  EXPECT_NE(said.find("not saved"), std::string::npos) << said;
  EXPECT_NE(said.find("\"Level\" = 2"), std::string::npos) << "the exit names what was lost";
  // 20 s of play: a try now and then, never one a frame (1,200 frames).
  EXPECT_LT(made, 30) << said;
  EXPECT_EQ(test::read_text(data / "settings.json"), before) << "the old file stays whole";
  for (const auto& entry : std::filesystem::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos);
}

}  // namespace
}  // namespace salon
