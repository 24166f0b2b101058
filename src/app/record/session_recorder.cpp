/*
 * Builds a session's script text in memory as frames and events arrive, and writes it out on save.
 * Equal frames in a row are only counted. An event, a screen change or a different length turns
 * the count into one step line, so the lines keep the order in which things happened. Input code
 * reaches the recorder through g_current, which the constructor sets and the destructor puts back.
 */
#include "app/record/session_recorder.h"

#include <cstdio>
#include <cstdlib>

#include "app/script/script.h"
#include "engine/files/atomic_write.h"
#include "engine/input/pointer_input.h"

namespace salon::app {
namespace {
// Recorders nest like a stack through previous_, so they must be destroyed in the reverse order of
// their making.
SessionRecorder* g_current = nullptr;
}

// The shortest text that reads back to the same value: 0.0667 stays 0.0667. Found by trying
// more digits until the text reads back exactly, since not every standard library the game
// builds with can write floating point with to_chars.
std::string exact_number(double value) {
  char text[40];
  // 17 significant digits are enough for any finite double, so the last try reads back exactly.
  // 0.0667 stops at the third try, after 0.07 and 0.067. 100 comes out as 1e+02, so a reader of
  // this text has to take exponents.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// Nine digits are enough for a float. The check reads back as a float too: 0.1f stops at "0.1",
// where the double overload would need many more digits to match the widened value.
std::string exact_number(float value) {
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

SessionRecorder::SessionRecorder(std::filesystem::path file, const Start& start)
    : file_(std::move(file)), screen_(start.screen), previous_(g_current) {
  lines_.push_back("# A recorded session: replay it with --headless --script on a fresh data");
  lines_.push_back("# directory to reach the same settings, analytics and photos.");
  lines_.push_back("seed " + std::to_string(start.seed));
  lines_.push_back("screen " + std::to_string(start.screen.x) + " " +
                   std::to_string(start.screen.y));
  // The seed and level lines stand before the first step line because the replay parsers refuse
  // them after it.
  if (start.level) lines_.push_back("level " + std::to_string(*start.level));
  g_current = this;
}

SessionRecorder::~SessionRecorder() { g_current = previous_; }

SessionRecorder* SessionRecorder::current() { return g_current; }

// Writes the counted frames as one line and resets the count, so a second call adds nothing. Three
// frames of 0.02 give "step 0.02 3"; a single one leaves the count out.
void SessionRecorder::close_steps() {
  if (step_count_ == 0) return;
  std::string line = "step " + exact_number(step_seconds_);
  if (step_count_ > 1) line += " " + std::to_string(step_count_);
  lines_.push_back(std::move(line));
  step_count_ = 0;
}

void SessionRecorder::event(std::string line) {
  // The frames already run must be written first, or the event would replay ahead of them.
  close_steps();
  lines_.push_back(std::move(line));
}

void SessionRecorder::frame(double seconds, glm::ivec2 screen) {
  if (screen != screen_) {
    screen_ = screen;
    event("screen " + std::to_string(screen.x) + " " + std::to_string(screen.y));
  }
  // The comparison is exact on purpose: lengths that differ only in the last bit replay as
  // separate steps.
  if (step_count_ > 0 && seconds != step_seconds_) close_steps();
  step_seconds_ = seconds;
  ++step_count_;
}

std::string SessionRecorder::text() const {
  std::string out;
  for (const std::string& line : lines_) out += line + "\n";
  // The open count is added to the copy without being closed, so the text can be taken mid-session
  // and later equal frames still join the same line.
  if (step_count_ > 0) {
    out += "step " + exact_number(step_seconds_);
    if (step_count_ > 1) out += " " + std::to_string(step_count_);
    out += "\n";
  }
  return out;
}

bool SessionRecorder::save(std::string& why) const {
  const std::string bytes = text();
  // A file the game would refuse to run is no use as a recording.
  if (bytes.size() > kMaxScriptBytes) {
    why = "the session's " + std::to_string(bytes.size()) +
          " bytes are more than a script may hold (" + std::to_string(kMaxScriptBytes) + ")";
    return false;
  }
  const auto outcome = engine::write_file_atomically(
      file_, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!outcome.ok) why = outcome.why;
  return outcome.ok;
}

void record_input_event(std::string_view script_line) {
  if (g_current) g_current->event(std::string(script_line));
}

void record_pointer_events(engine::PointerInput& pointer) {
  // The listener captures nothing and looks the recorder up at each event, so it may be set before
  // a recorder exists and stay after it is gone.
  pointer.set_listener([](engine::PointerInput::Kind kind, glm::vec2 at) {
    const char* verb = kind == engine::PointerInput::Kind::Press  ? "pointer down "
                       : kind == engine::PointerInput::Kind::Move ? "pointer move "
                                                                  : "pointer up ";
    record_input_event(verb + exact_number(at.x) + " " + exact_number(at.y));
  });
}

}  // namespace salon::app
