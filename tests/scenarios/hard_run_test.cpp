// The game binary against what a careless or hostile command line gives it: scripts that are
// not plain files, huge words, flags refused before anything is made, and a run stopped by a
// signal, which must still write what it keeps.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/script/script.h"
#include "run_binary.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

struct ScriptCase {
  const char* name;
  std::string path;  // under the test's directory unless absolute
  const char* why;   // part of the message
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class RefusedScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(RefusedScript, IsAMessageAndExitOneBeforeAnythingRuns) {
  const ScriptCase& c = GetParam();
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  {
    std::ofstream big(dir / "big.txt");
    big << std::string(app::kMaxScriptBytes + 1, '#');
  }
  const std::filesystem::path path =
      c.path[0] == '/' ? std::filesystem::path(c.path) : dir / c.path;
  const auto data = dir / "data";
  auto r = test::run_salon({"--headless", "--data-dir", data.string(), "--script", path.string()});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(data)) << "the script is checked before the data directory";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScript,
    ::testing::Values(ScriptCase{"Directory", "folder", "not a regular file"},
                      ScriptCase{"Pipe", "pipe", "not a regular file"},
                      ScriptCase{"EndlessDevice", "/dev/zero", "not a regular file"},
                      ScriptCase{"TooLarge", "big.txt", "larger than"},
                      ScriptCase{"Missing", "none.txt", "cannot read script file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HardRun, AHugeBadWordIsEchoedAsAShortExcerpt) {
  test::TempDir dir;
  for (const std::string& line :
       {"wait " + std::string(900'000, '9') + "x", std::string(900'000, 'z'),
        "click " + std::string(3000, 'n') + " extra"}) {
    {
      std::ofstream script(dir / "s.txt");
      script << line << "\n";
    }
    auto r = test::run_salon({"--headless", "--data-dir", (dir / "data").string(), "--script",
                              (dir / "s.txt").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find("script line 1"), std::string::npos) << r.output.substr(0, 300);
    EXPECT_LT(r.output.size(), 400u) << r.output.substr(0, 300);
  }
}

TEST(HardRun, AnOutOfBuildLevelIsRefusedBeforeTheDataDirectoryIsMade) {
  test::TempDir dir;
  const auto data = dir / "data";
  auto r = test::run_salon({"--headless", "--data-dir", data.string(), "--level", "999"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.output.find("--level 999 is not in the build"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(data));
}

TEST(HardRun, UntilStateWaitsForTheLevelsStartUp) {
  // Menu is the state a level is built in; the level's start-up stores it as the one to resume.
  test::TempDir dir;
  {
    std::ofstream script(dir / "s.txt");
    script << "until state Menu 5\nexpect setting Level 3\n";
  }
  auto r = test::run_salon({"--headless", "--data-dir", (dir / "data").string(), "--level", "3",
                            "--script", (dir / "s.txt").string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

TEST(HardRun, AWindowRunWithoutADisplaySaysSoUnlessHeadlessWasAsked) {
  test::TempDir dir;
  test::EnvOverride driver("SDL_VIDEODRIVER", std::nullopt);
  test::EnvOverride x11("DISPLAY", std::nullopt);
  test::EnvOverride wayland("WAYLAND_DISPLAY", std::nullopt);
  auto r = test::run_salon({"--data-dir", (dir / "data").string(), "--max-seconds", "1"});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
  r = test::run_salon({"--headless", "--data-dir", (dir / "data").string(), "--max-seconds", "1"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

// Starts the binary, waits until ready() holds (at most 5 min), sends it a signal and waits
// for its end: its exit code, or minus the signal that killed it.
int signalled_run(const std::vector<std::string>& args, const std::function<bool()>& ready,
                  int signal_number) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv;
    std::string binary = SALON_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  const timespec tick{0, 50'000'000L};
  // A loaded machine may take minutes to start a sanitizer build.
  for (int i = 0; i < 6000 && !ready(); ++i) ::nanosleep(&tick, nullptr);
  ::kill(child, signal_number);
  // A run that ignores the signal is stopped after 2 min and fails the test.
  for (int i = 0; i < 2400; ++i) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    ::nanosleep(&tick, nullptr);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -SIGKILL;
}

TEST(HardRun, TermAndCtrlCEndAHeadlessRunCleanly) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    test::TempDir dir;
    const auto data = dir / "data";
    // Without the signal this run would last an hour of game time; the signal comes once the
    // level plays (it stores itself as the level to resume).
    const int code = signalled_run(
        {"--headless", "--data-dir", data.string(), "--level", "2", "--max-seconds", "3600"},
        [&] { return std::filesystem::exists(data / "settings.json"); }, signal_number);
    EXPECT_EQ(code, 128 + signal_number) << "ended by the signal itself, or never";
    std::ifstream settings(data / "settings.json");
    const auto json = nlohmann::json::parse(settings, nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.value("Level", 0), 2);
    // What the exit path writes: no temporary is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace salon
