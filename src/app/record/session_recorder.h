#pragma once
// Writes a play session as a script that replays it: the seed, the screen, every frame's
// length and every input event at the frame it reached the game. A bug seen by a player or a
// tester is then a file anyone can run again, headless, to the same state.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace salon::engine {
class PointerInput;
}

namespace salon::app {

class SessionRecorder {
 public:
  struct Start {
    std::uint32_t seed = 0;
    glm::ivec2 screen{0};
    std::optional<int> level;  // the build index the run started at, when not the splash
  };
  SessionRecorder(std::filesystem::path file, const Start& start);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // The recorder input sources report to while it exists, else null.
  [[nodiscard]] static SessionRecorder* current();

  // One input event as the script line that replays it ("pointer down 10 20", "key back").
  void event(std::string line);
  // A frame of `seconds` is about to run on a screen of `screen` pixels.
  void frame(double seconds, glm::ivec2 screen);

  // The whole session so far, as script text.
  [[nodiscard]] std::string text() const;
  // Written atomically; false with the reason when it could not be.
  [[nodiscard]] bool save(std::string& why) const;

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  void close_steps();

  std::filesystem::path file_;
  std::vector<std::string> lines_;
  glm::ivec2 screen_;
  // Frames of one length with no event between them share a line.
  double step_seconds_ = 0.0;
  long step_count_ = 0;
  SessionRecorder* previous_ = nullptr;
};

// A number as text that reads back to the same double (or float).
[[nodiscard]] std::string exact_number(double value);
[[nodiscard]] std::string exact_number(float value);

// Reports an input event to the current recorder, if any: the one call an input source needs.
void record_input_event(std::string_view script_line);
// Every pointer event, from the window or a script, goes through the pointer: listening there
// records both, as "pointer down|move|up X Y".
void record_pointer_events(engine::PointerInput& pointer);

}  // namespace salon::app
