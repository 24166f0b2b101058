/*
 * Turns the lines of a recorded session into actions that repeat it frame by frame. Header lines
 * fill the SessionStart while the script is parsed, and their actions then do nothing. The first
 * step line sets frames_seen: after it seed and level are refused, and screen becomes a resize
 * carried out during the run. Only step actions run frames, so pointer events, signals and resizes
 * fall between the same frames as when they were recorded. Every action here answers false to
 * waits_for_scene.
 */
#include "app/script/replay_verbs.h"

#include <cmath>
#include <glm/glm.hpp>

#include "app/record/session_recorder.h"
#include "app/window_input.h"
#include "engine/core/decimal.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "platform/assert.h"

namespace salon::app {
namespace {

using Parsed = std::variant<std::unique_ptr<Action>, ParseError>;

// Accepts a number only if it is still finite as a float, since a value can fit a double and be
// too large for a float.
std::optional<float> parse_coordinate(const std::string& word) {
  const auto value = engine::parse_decimal(word);
  if (!value) return std::nullopt;
  const auto coordinate = static_cast<float>(*value);
  if (!std::isfinite(coordinate)) return std::nullopt;
  return coordinate;
}

// Both limits are included, and they are checked before the narrowing to int, so the cast cannot
// lose anything.
std::optional<int> parse_side(const std::string& word) {
  auto n = parse_integer(word);
  if (!n || *n < 16 || *n > 8192) return std::nullopt;
  return static_cast<int>(*n);
}

// Header lines do their work while the script is read.
class NothingAction : public Action {
 public:
  ActionResult run(FrameDriver&) override { return std::nullopt; }
  [[nodiscard]] bool waits_for_scene() const override { return false; }
};

// Runs its frames with the recorded length through frame_of, where the wait and frames commands
// use frame. "step 0.02 3" makes three calls of 0.02 s, and a call that returns false leaves out
// the rest.
class StepAction : public Action {
 public:
  StepAction(double seconds, long count) : seconds_(seconds), count_(count) {}
  ActionResult run(FrameDriver& driver) override {
    for (long i = 0; i < count_; ++i)
      if (!driver.frame_of(seconds_)) return driver.stop_reason();
    return std::nullopt;
  }
  [[nodiscard]] bool waits_for_scene() const override { return false; }

 private:
  double seconds_;
  long count_;
};

// Made only for a screen line that follows a step; an earlier one sets the starting size instead.
class ResizeAction : public Action {
 public:
  ResizeAction(int width, int height) : width_(width), height_(height) {}
  ActionResult run(FrameDriver& driver) override {
    driver.resize_screen(width_, height_);
    return std::nullopt;
  }
  [[nodiscard]] bool waits_for_scene() const override { return false; }

 private:
  int width_, height_;
};

// Repeats one pointer event without running a frame, so several can fall between two steps, as
// they did in the recording.
class RawPointerAction : public Action {
 public:
  RawPointerAction(engine::PointerInput::Kind kind, glm::vec2 at) : kind_(kind), at_(at) {}
  ActionResult run(FrameDriver&) override {
    // Looked up when the action runs, because the script's first lines are parsed before the
    // engine is made.
    auto* pointer = engine::PointerInput::current();
    SALON_ASSERT(pointer, "a replay needs the engine's pointer input");
    switch (kind_) {
      case engine::PointerInput::Kind::Press:
        pointer->press(at_);
        break;
      case engine::PointerInput::Kind::Move:
        pointer->move(at_);
        break;
      case engine::PointerInput::Kind::Release:
        pointer->release(at_);
        break;
    }
    return std::nullopt;
  }
  [[nodiscard]] bool waits_for_scene() const override { return false; }

 private:
  engine::PointerInput::Kind kind_;
  glm::vec2 at_;
};

// What the window's back key or the app leaving or regaining the screen did, carried out as
// it was then, with no frame of its own.
class SignalAction : public Action {
 public:
  explicit SignalAction(WindowSignal signal) : signal_(signal) {}
  ActionResult run(FrameDriver&) override {
    auto* engine = engine::Engine::current_or_null();
    SALON_ASSERT(engine, "a replay needs the engine");
    // A replay recorded again keeps it, as the window's path does.
    if (const char* line = replay_line(signal_)) record_input_event(line);
    // The line is recorded before the signal takes effect, so anything the signal itself reports
    // comes after it in the new recording. A signal with no replay line is applied without being
    // recorded.
    apply_window_signal(signal_, *engine);
    return std::nullopt;
  }
  [[nodiscard]] bool waits_for_scene() const override { return false; }

 private:
  WindowSignal signal_;
};

// The parser keeps the usage pointer and not a copy, so pass a string literal or other text that
// outlives the verb table.
VerbParser pointer_verb(engine::PointerInput::Kind kind, const char* usage) {
  return [kind, usage](const std::vector<std::string>& args) -> Parsed {
    if (args.size() != 2) return ParseError{std::string("expected: ") + usage};
    const auto x = parse_coordinate(args[0]);
    const auto y = parse_coordinate(args[1]);
    // Both coordinates are parsed before either is judged, so one message shows the whole point.
    if (!x || !y)
      return ParseError{"'" + excerpt(args[0]) + " " + excerpt(args[1]) +
                        "' is not a screen point (X Y in pixels)"};
    return std::make_unique<RawPointerAction>(kind, glm::vec2(*x, *y));
  };
}

ParseError too_late(const char* what) {
  return ParseError{std::string(what) + " is fixed at the start: put it before the first step"};
}

}  // namespace

// The parsers write through the captured reference as each line is read, so a line's effect
// depends on its place in the script and not on when its action runs.
void add_replay_verbs(VerbTable& verbs, SessionStart& start) {
  verbs.add("seed", [&start](const std::vector<std::string>& args) -> Parsed {
    if (args.size() != 1) return ParseError{"expected: seed N"};
    auto n = parse_integer(args[0]);
    if (!n || *n < 0 || *n > static_cast<long>(UINT32_MAX))
      return ParseError{"'" + excerpt(args[0]) + "' is not a whole number from 0 to 4294967295"};
    // Tested after the number, so a malformed seed is reported as malformed even when it also
    // comes too late. Before the first step, a second seed line replaces the first.
    if (start.frames_seen) return too_late("the seed");
    start.seed = static_cast<std::uint32_t>(*n);
    return std::make_unique<NothingAction>();
  });
  verbs.add("level", [&start](const std::vector<std::string>& args) -> Parsed {
    if (args.size() != 1) return ParseError{"expected: level N"};
    auto n = parse_integer(args[0]);
    if (!n || *n < 0 || *n > 1000)
      return ParseError{"'" + excerpt(args[0]) + "' is not a build index"};
    if (start.frames_seen) return too_late("the start level");
    // Level 0 is a valid start; the optional keeps it apart from a script that names no level.
    start.level = static_cast<int>(*n);
    return std::make_unique<NothingAction>();
  });
  verbs.add("screen", [&start](const std::vector<std::string>& args) -> Parsed {
    if (args.size() != 2) return ParseError{"expected: screen WIDTH HEIGHT"};
    const auto w = parse_side(args[0]);
    const auto h = parse_side(args[1]);
    if (!w || !h) return ParseError{"a side must be 16 to 8192 pixels"};
    // "screen 800 600" above the first step sets the starting size, and the same line below it
    // becomes a resize at that point of the replay.
    if (start.frames_seen) return std::make_unique<ResizeAction>(*w, *h);
    start.width = w;
    start.height = h;
    return std::make_unique<NothingAction>();
  });
  verbs.add("step", [&start](const std::vector<std::string>& args) -> Parsed {
    if (args.empty() || args.size() > 2) return ParseError{"expected: step SECONDS [COUNT]"};
    // A window's first frame lasts 0 s and a stalled one longer than the clock takes: both
    // replay as they were, and the clock treats them the same way again.
    const auto s = parse_seconds(args[0]);
    if (!s) return ParseError{"'" + excerpt(args[0]) + "' is not a number of seconds (0 or more)"};
    // A missing count means one frame, matching the recorder, which leaves the count out for a
    // single frame.
    long count = 1;
    if (args.size() == 2) {
      auto n = parse_integer(args[1]);
      if (!n || *n < 1)
        return ParseError{"'" + excerpt(args[1]) + "' is not a frame count (1 or more)"};
      count = *n;
    }
    // Set while parsing, before any frame has run, and only by a step line that was accepted. It
    // governs the lines that follow in the script.
    start.frames_seen = true;
    return std::make_unique<StepAction>(*s, count);
  });
  verbs.add("signal", [](const std::vector<std::string>& args) -> Parsed {
    // A wrong number of words is treated like an unknown name, so both give the same message.
    const auto signal = args.size() == 1 ? signal_named(args[0]) : std::nullopt;
    if (!signal) return ParseError{"expected: signal back|background|foreground"};
    return std::make_unique<SignalAction>(*signal);
  });
  using Kind = engine::PointerInput::Kind;
  // These names must stay the same as the ones record_pointer_events writes, or recordings no
  // longer replay.
  verbs.add("pointer down", pointer_verb(Kind::Press, "pointer down X Y"));
  verbs.add("pointer move", pointer_verb(Kind::Move, "pointer move X Y"));
  verbs.add("pointer up", pointer_verb(Kind::Release, "pointer up X Y"));
}

}  // namespace salon::app
