#pragma once
// Builds the engine with its services and the game's scenes, and drives frames until the
// script ends, the time is up or the window closes.

#include <memory>
#include <optional>
#include <variant>

#include "app/command_line.h"
#include "app/script/script.h"

namespace salon::engine {
class DataDirLock;
class Engine;
class WavRecording;
}  // namespace salon::engine

namespace salon::app {

class GameDriver;
class SessionRecorder;

// A started game, driven one frame at a time by its caller: a loop natively, the browser's
// frames on the web.
class GameRun {
 public:
  // Everything before the first frame. On failure the exit status (1 or 2), the reason
  // already printed.
  [[nodiscard]] static std::variant<std::unique_ptr<GameRun>, int> start(const Options& options);
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;
  ~GameRun();

  [[nodiscard]] FrameDriver& driver();
  [[nodiscard]] std::optional<Script>& script() { return script_; }
  [[nodiscard]] engine::Engine& engine() { return *engine_; }
  // Shuts the engine down (the last saves) and gives the exit status for `status`.
  [[nodiscard]] int finish(int status);

 private:
  GameRun();
  Options options_;
  std::optional<Script> script_;
  // Held for the whole run, so a second game on the same data directory is turned away.
  std::unique_ptr<engine::DataDirLock> lock_;
  // The mixed sound for --audio-out; the engine's mixer writes into it, so it outlives it.
  std::unique_ptr<engine::WavRecording> recording_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<GameDriver> driver_;
  std::unique_ptr<SessionRecorder> recorder_;  // with --record
};

// Exit codes: 0 success, 1 a failed script or start-up, 2 a bad command line.
int main_entry(int argc, const char* const* argv);
int run_game(const Options& options);

}  // namespace salon::app
