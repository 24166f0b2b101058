#pragma once
// The game binary's command line.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace salon::app {

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> data_dir;
  std::optional<int> level;  // build index to start at instead of the splash
  std::optional<std::filesystem::path> script;
  std::optional<std::uint32_t> seed;
  std::optional<double> max_seconds;
  std::optional<std::filesystem::path> frame_stats;  // one JSON line per frame
  std::optional<std::filesystem::path> audio_out;    // the mix as a WAV file, written at exit
  // A frame's length in seconds. Headless runs always step (1/60 s unless set); a window
  // measures its frames unless this is set, when game time advances one step a frame however
  // long the frame took, so a scripted run in a window plays as it does headless at whatever
  // rate the machine draws (the command line gives it only headless).
  std::optional<double> step;
  std::optional<std::filesystem::path> record;  // the session, written as a script at exit
  // Each station reached is told on stdout ("station: ..."); headless runs always tell it.
  bool station_lines = false;
  int width = 1080;
  int height = 1920;
  // Samples a pixel for the 3D scene; unset: in a window 4 on a GPU and none on a software
  // rasteriser, none headless (so the tests' and demo's images stay as they were checked).
  std::optional<int> msaa;
  // The 3D scene's share of the screen on each side: 0 follows the frames' cost, 0.5 to 1
  // holds it (1: off). Unset: follows the cost in a window on a GPU; off on a software
  // rasteriser (where the stretch costs what it saves), headless and in fixed steps (whose
  // images must come out the same on any machine). Photos never scale.
  std::optional<float> scene_scale;
};

inline constexpr double kDefaultStep = 1.0 / 60.0;
// The clock takes at most a quarter second a frame; a longer step would be cut short unseen.
inline constexpr double kMaxStep = 0.25;

struct UsageError {
  std::string message;
};

// Options, or what was wrong with the arguments.
[[nodiscard]] std::variant<Options, UsageError> parse_command_line(int argc,
                                                                   const char* const* argv);
[[nodiscard]] std::string usage_text();

}  // namespace salon::app
