#include "engine/input/pointer_input.h"

#include "engine/core/engine.h"
#include "platform/assert.h"
#include "platform/input.h"

namespace salon::engine {
namespace {
PointerInput* g_current = nullptr;
}

PointerInput::PointerInput(int screen_width, int screen_height)
    : screen_(screen_width, screen_height), previous_(g_current) {
  g_current = this;
}

PointerInput::~PointerInput() { g_current = previous_; }

PointerInput* PointerInput::current() { return g_current; }

void PointerInput::take(Kind kind, glm::vec2 at) {
  queue_.push_back({kind, at});
  if (listener_) listener_(kind, at);
}

void PointerInput::press(glm::vec2 at) {
  if (raw_down_) return;  // only the primary pointer counts
  raw_down_ = true;
  take(Kind::Press, at);
}

void PointerInput::move(glm::vec2 to) { take(Kind::Move, to); }

void PointerInput::release(glm::vec2 at) {
  if (!raw_down_) return;
  raw_down_ = false;
  take(Kind::Release, at);
}

void PointerInput::begin_frame() {
  pressed_ = false;
  released_ = false;
  while (!queue_.empty()) {
    const Event event = queue_.front();
    if (event.kind == Kind::Press) {
      if (released_) break;  // a new press waits for the frame after a release
      pressed_ = true;
      held_ = true;
      position_ = event.at;
    } else if (event.kind == Kind::Move) {
      position_ = event.at;
    } else {
      if (pressed_) break;  // never pressed and released in one frame
      released_ = true;
      held_ = false;  // the release frame is the first frame without "held"
      position_ = event.at;
    }
    queue_.pop_front();
  }
}

}  // namespace salon::engine

namespace salon::input {
namespace {
const engine::PointerInput& pointer() {
  auto* p = engine::PointerInput::current();
  SALON_ASSERT(p, "no pointer input is installed; the engine installs one");
  return *p;
}
// A held clock means nothing in the game moves, tools included.
bool game_time_held() {
  auto* engine = engine::Engine::current_or_null();
  return engine && engine->clock().held();
}
}  // namespace

bool pointer_held() { return !game_time_held() && pointer().held(); }
bool pointer_pressed() { return !game_time_held() && pointer().pressed(); }
bool pointer_released() { return !game_time_held() && pointer().released(); }
glm::vec2 pointer_position() { return pointer().position(); }
glm::ivec2 screen_size() { return pointer().screen_size(); }

}  // namespace salon::input
