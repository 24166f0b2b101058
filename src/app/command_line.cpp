/*
 * Turns the program's argument words into a filled Options or a single UsageError, reading left to
 * right and stopping at the first word it cannot accept. Each branch of the loop handles one flag:
 * it takes the following word where the flag needs one, converts it through the number or size
 * helpers, checks the range and only then stores it. Rules that involve two flags wait until the
 * loop ends, since flags may come in any order. Checks that need the scene list, the script or the
 * disk are left to GameRun::start.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "engine/core/decimal.h"

namespace salon::app {
namespace {

// Accepts a number only when the whole text is one. For integers, from_chars skips no spaces and
// takes no plus sign, and the ptr test turns down leftovers: "12a" stops at the 'a' and gives
// nullopt. A value too large for T comes back as an error in ec, not wrapped.
template <class T>
std::optional<T> parse_number(std::string_view text) {
  if constexpr (std::is_floating_point_v<T>) {
    return engine::parse_decimal(text);
  } else {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
    return value;
  }
}

// Splits at the first 'x', so "1080x1920" gives 1080 and 1920. In "1080x1920x2" the second part is
// "1920x2", which parse_number refuses, and "x1920" fails on its empty width. Both sides must lie
// in 16 to 8192.
std::optional<std::pair<int, int>> parse_size(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = parse_number<int>(text.substr(0, x));
  auto h = parse_number<int>(text.substr(x + 1));
  if (!w || !h || *w < 16 || *h < 16 || *w > 8192 || *h > 8192) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace

// Callers print this straight after their error line and add no newline, so the text ends with its
// own. The flags, defaults and ranges are written out by hand and have to be changed together with
// the parser's branches.
std::string usage_text() {
  return "usage: salon [--headless] [--data-dir DIR] [--level N] [--script FILE] [--seed N]\n"
         "             [--max-seconds S] [--size WxH] [--frame-stats FILE] [--audio-out FILE]\n"
         "             [--step S] [--record FILE] [--msaa N] [--scene-scale auto|off|F]\n"
         "  --headless        offscreen video, no audio device, fixed 1/60 s frames\n"
         "  --step S          a headless frame's length in seconds (default 1/60)\n"
         "  --record FILE     write the session (seed, screen, frames, input) as a script\n"
         "                    that --script replays exactly\n"
         "  --data-dir DIR    where settings, analytics and photos are kept\n"
         "  --level N         start at build index N instead of the splash\n"
         "  --script FILE     run the script, then exit (0 when every line held)\n"
         "  --seed N          seed of the random numbers\n"
         "  --max-seconds S   stop after S seconds of game time\n"
         "  --size WxH        the game's screen in pixels (default 1080x1920)\n"
         "  --frame-stats FILE  write each frame's timings to FILE, one JSON line a frame\n"
         "  --msaa N          samples a pixel for the 3D scene where the GPU has them, 0 for\n"
         "                    none (default: in a window 4, or none on a software GPU; none\n"
         "                    headless)\n"
         "  --scene-scale auto|off|F  the 3D scene's resolution on each side: auto follows\n"
         "                    the frame's cost (full size down to half), F from 0.5 to 1\n"
         "                    holds it, off draws it at the screen's own (default: auto in a\n"
         "                    window on a GPU, else off); the UI and photos never scale\n"
         "  --audio-out FILE  write what the mixer played to FILE (WAV, 48 kHz, 16-bit, stereo)\n"
         "                    at exit, on the game clock\n";
}

// Starts at argv[1], so no arguments at all gives the defaults. A flag given twice keeps its last
// value.
std::variant<Options, UsageError> parse_command_line(int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Advances the loop's own i, so the word taken is not read again as a flag. It is taken
    // whatever it looks like: "--script --headless" names a script called "--headless". An empty
    // word still counts as a value, which is why the path flags test for one separately.
    auto value = [&](std::string_view) -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    auto missing = [&](std::string_view flag) {
      return UsageError{std::string(flag) + " needs a value"};
    };
    auto bad = [&](std::string_view flag, std::string_view v, std::string_view expected) {
      return UsageError{"bad value '" + std::string(v) + "' for " + std::string(flag) +
                        ": expected " + std::string(expected)};
    };

    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--data-dir") {
      auto v = value(arg);
      if (!v) return missing(arg);
      if (v->empty()) return bad(arg, *v, "a directory path");
      options.data_dir = std::filesystem::path(std::string(*v));
    } else if (arg == "--level") {
      auto v = value(arg);
      if (!v) return missing(arg);
      auto n = parse_number<int>(*v);
      // Only the lower bound is known here; GameRun::start compares the index with the registered
      // scenes.
      if (!n || *n < 0) return bad(arg, *v, "a build index (0 or more)");
      options.level = *n;
    } else if (arg == "--script") {
      auto v = value(arg);
      if (!v) return missing(arg);
      if (v->empty()) return bad(arg, *v, "a script file");
      options.script = std::filesystem::path(std::string(*v));
    } else if (arg == "--seed") {
      auto v = value(arg);
      if (!v) return missing(arg);
      // The unsigned type sets the range: "-1" and "4294967296" both fail in parse_number.
      auto n = parse_number<std::uint32_t>(*v);
      if (!n) return bad(arg, *v, "a whole number from 0 to 4294967295");
      options.seed = *n;
    } else if (arg == "--max-seconds") {
      auto v = value(arg);
      if (!v) return missing(arg);
      auto s = parse_number<double>(*v);
      // The isfinite test is needed because NaN compares false with everything and would pass `*s
      // < 0`. Zero is allowed, and GameDriver::stopped() then holds from the start.
      if (!s || !std::isfinite(*s) || *s < 0) return bad(arg, *v, "seconds, 0 or more");
      options.max_seconds = *s;
    } else if (arg == "--frame-stats") {
      auto v = value(arg);
      if (!v) return missing(arg);
      if (v->empty()) return bad(arg, *v, "a file path");
      options.frame_stats = std::filesystem::path(std::string(*v));
    } else if (arg == "--audio-out") {
      auto v = value(arg);
      if (!v) return missing(arg);
      if (v->empty()) return bad(arg, *v, "a file path");
      options.audio_out = std::filesystem::path(std::string(*v));
    } else if (arg == "--step") {
      auto v = value(arg);
      if (!v) return missing(arg);
      auto s = parse_number<double>(*v);
      // Zero is refused here, unlike for --max-seconds, as such frames would never move the game's
      // time on. The 0.25 in the message repeats kMaxStep and must change with it.
      if (!s || !std::isfinite(*s) || *s <= 0 || *s > kMaxStep)
        return bad(arg, *v, "seconds per frame, more than 0 and at most 0.25");
      options.step = *s;
    } else if (arg == "--record") {
      auto v = value(arg);
      if (!v) return missing(arg);
      if (v->empty()) return bad(arg, *v, "a file path");
      options.record = std::filesystem::path(std::string(*v));
    } else if (arg == "--msaa") {
      auto v = value(arg);
      if (!v) return missing(arg);
      auto n = parse_number<int>(*v);
      if (!n || *n < 0 || *n > 16) return bad(arg, *v, "samples a pixel, 0 to 16");
      // A stored 0 turns sampling off, while leaving msaa unset lets GameRun::start choose.
      options.msaa = *n;
    } else if (arg == "--scene-scale") {
      auto v = value(arg);
      if (!v) return missing(arg);
      if (*v == "auto") {
        // Zero is the mark for following the frame's cost. The numeric branch starts at 0.5, so
        // typing "0" is an error and not another way to say auto.
        options.scene_scale = 0.0f;
      } else if (*v == "off") {
        options.scene_scale = 1.0f;
      } else {
        auto f = parse_number<double>(*v);
        if (!f || !std::isfinite(*f) || *f < 0.5 || *f > 1.0)
          return bad(arg, *v, "auto, off, or a share of each side from 0.5 to 1");
        // The range was checked as a double; 0.5 and 1 are exact in float, so rounding cannot
        // carry the value outside it.
        options.scene_scale = static_cast<float>(*f);
      }
    } else if (arg == "--size") {
      auto v = value(arg);
      if (!v) return missing(arg);
      auto size = parse_size(*v);
      if (!size) return bad(arg, *v, "WIDTHxHEIGHT in pixels, e.g. 1080x1920");
      options.width = size->first;
      options.height = size->second;
    } else {
      return UsageError{"unknown flag '" + std::string(arg) + "'"};
    }
  }
  // A window's frames last as long as they take.
  if (options.step && !options.headless)
    return UsageError{"--step sets the frame length of a headless run; add --headless"};
  return options;
}

}  // namespace salon::app
