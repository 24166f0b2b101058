#pragma once
// The game clock, the fixed physics step, the target frame rate, delayed calls by name and
// routines (C++20 coroutines that wait seconds of game time).

#include <exception>
#include <string>
#include <utility>

#include "platform/coroutine.h"
#include "platform/handle.h"

namespace salon {

class Component;

namespace time {

// Scaled seconds since the app's first frame (0 there); one value for the whole frame.
[[nodiscard]] float now();
// Seconds the clock advanced this frame (at most 0.25).
[[nodiscard]] float delta();
// Length of one physics step, in seconds.
[[nodiscard]] float fixed_step();
[[nodiscard]] long frame_count();

void set_target_fps(int fps);
[[nodiscard]] int target_fps();

// Holds game time for a pause screen: frames and the UI go on, but the clock (so physics,
// tweens, routines, delayed calls and sound) stands still and the game's own pointer reads
// see no finger. The app's hold while it is in the background is separate from this one.
void set_paused(bool paused);
// Whether the game holds its time (set_paused), not counting the background hold.
[[nodiscard]] bool paused();
// Game time plus the time frames went on while it was held: it runs on under a pause panel,
// for what must keep time there (the spacing of the panels' clicks).
[[nodiscard]] double run_seconds();

}  // namespace time

// Runs the component's named operation once, at the first frame whose clock is at or past
// now + seconds; dropped with the component, run even while it is inactive.
void call_later(Component& component, std::string operation, float seconds);

// ---- Routines ----------------------------------------------------------------------------

// co_await Wait{s}: resume in the first later frame whose clock is at or past the wait's start + s.
struct Wait {
  float seconds = 0.0f;
};

class Routine {
 public:
  struct promise_type {
    float wait_start = 0.0f;
    float wait_seconds = 0.0f;
    long wait_frame = 0;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    coro::suspend_always await_transform(Wait wait) {
      wait_start = time::now();
      wait_seconds = wait.seconds;
      wait_frame = time::frame_count();
      return {};
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  [[nodiscard]] Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Runs the routine at once up to its first wait; it then goes on while its component lives
// (inactive or not) and ends when it finishes or the component is destroyed.
void start_routine(Component& owner, Routine routine);
// Ends every routine of the component without running the rest.
void stop_routines(Component& owner);

}  // namespace salon
