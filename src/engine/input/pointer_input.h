#pragma once
// Collects pointer events as they arrive and fixes the pointer's state once per frame. A
// release that arrives in the same frame as its press is kept for the next frame, so a quick
// tap is seen as a press and then a release.

#include <deque>
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/frame_system.h"

namespace salon::engine {

class PointerInput : public FrameSystem {
 public:
  PointerInput(int screen_width, int screen_height);
  ~PointerInput() override;

  [[nodiscard]] static PointerInput* current();

  enum class Kind { Press, Move, Release };
  // Told of each raw event the pointer takes, as it arrives (a session recorder listens).
  void set_listener(std::function<void(Kind, glm::vec2)> listener) {
    listener_ = std::move(listener);
  }

  // Raw events in screen pixels (origin bottom-left).
  void press(glm::vec2 at);
  void move(glm::vec2 to);
  void release(glm::vec2 at);

  void begin_frame() override;

  [[nodiscard]] bool held() const { return held_; }
  [[nodiscard]] bool pressed() const { return pressed_; }
  [[nodiscard]] bool released() const { return released_; }
  [[nodiscard]] glm::vec2 position() const { return position_; }
  [[nodiscard]] glm::ivec2 screen_size() const { return screen_; }
  // The drawable surface changed size (a resized window); the UI lays out again.
  void set_screen_size(glm::ivec2 size) { screen_ = size; }
  // Down now, as the raw events say (for input sources that must not press twice).
  [[nodiscard]] bool raw_down() const { return raw_down_; }

 private:
  void take(Kind kind, glm::vec2 at);

  struct Event {
    Kind kind;
    glm::vec2 at;
  };

  std::deque<Event> queue_;
  glm::ivec2 screen_;
  glm::vec2 position_{0.0f};
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool raw_down_ = false;
  PointerInput* previous_ = nullptr;
  std::function<void(Kind, glm::vec2)> listener_;
};

}  // namespace salon::engine
