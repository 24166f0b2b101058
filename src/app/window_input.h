#pragma once
// A window run's input: SDL's mouse and touch events as the primary pointer, in the game's
// screen pixels. The left mouse button is a finger; on a touch screen the first finger down
// while none is down is the primary one and the others are ignored. Mouse events that SDL
// makes up from touches are dropped, so a touch never counts twice.

#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/backend/gl_context.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"

namespace salon::app {

// What an event asks of the app besides the pointer.
enum class WindowSignal { None, Quit, Back, Background, Foreground };

// Phones treat a lost focus as leaving the screen (a call, the app switcher); on a desktop a
// window without focus is still in view and keeps playing, and only minimising or hiding it
// pauses.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
inline constexpr bool kFocusLossIsBackground = true;
#else
inline constexpr bool kFocusLossIsBackground = false;
#endif

// Single events as the platform sends them (the rest of the event zeroed).
[[nodiscard]] SDL_Event window_event(SDL_WindowEventID id);
[[nodiscard]] SDL_Event app_event(SDL_EventType type);
[[nodiscard]] SDL_Event key_event(SDL_EventType type, SDL_Scancode scancode, SDL_Keycode sym,
                                  std::uint8_t repeat = 0);

// The events the platform sends for a press of its back key, for the app leaving the screen
// and for its return, in the order it sends them; scripts send these very events.
[[nodiscard]] std::vector<SDL_Event> back_key_events(bool phone = kFocusLossIsBackground);
[[nodiscard]] std::vector<SDL_Event> background_events(bool phone = kFocusLossIsBackground);
[[nodiscard]] std::vector<SDL_Event> foreground_events(bool phone = kFocusLossIsBackground);

// The game's screen for a window whose drawable area is `drawable` pixels, for a game asked to
// run at `requested`: the window's own pixels, so nothing is drawn that the window would only
// scale away (a software GPU then keeps 60 frames a second), but never taller than asked, so
// a big window on a dense display costs no more than the requested screen. The layout and the
// cameras' aspect follow the window's shape. Sides stay within 16..8192.
[[nodiscard]] glm::ivec2 screen_for_window(glm::ivec2 requested, glm::ivec2 drawable);

// Carries out what an event asked: a quit request, a back press for the game to read, the
// engine put into the background or brought back.
void apply_window_signal(WindowSignal signal, engine::Engine& engine);
// The replay line of a signal a recording keeps ("signal back"), or null for none (a quit
// ends the recording anyway).
[[nodiscard]] const char* replay_line(WindowSignal signal);
[[nodiscard]] std::optional<WindowSignal> signal_named(std::string_view name);

// Background or Foreground when the event says the app left the screen or came back, else None.
[[nodiscard]] WindowSignal lifecycle_signal(const SDL_Event& event,
                                            bool focus_loss_is_background = kFocusLossIsBackground);

// Hands on the app leaving the screen or coming back at the moment the platform sends it,
// not when the next frame reads the queue: a browser draws no frame while its page is hidden
// (and its sound would play on until then), and a phone may stop the app before the queue
// is read. Only what is sent on the thread that made the watch is handed on; the queued
// events still reach WindowInput::handle as usual, which repeats the same signal.
class LifecycleWatch {
 public:
  explicit LifecycleWatch(std::function<void(WindowSignal)> on_signal,
                          bool focus_loss_is_background = kFocusLossIsBackground);
  ~LifecycleWatch();
  LifecycleWatch(const LifecycleWatch&) = delete;
  LifecycleWatch& operator=(const LifecycleWatch&) = delete;

 private:
  static int watch(void* self, SDL_Event* event);

  std::function<void(WindowSignal)> on_signal_;
  bool focus_loss_is_background_;
  std::thread::id owner_;
};

class WindowInput {
 public:
  explicit WindowInput(glm::ivec2 requested_screen = {1080, 1920},
                       bool focus_loss_is_background = kFocusLossIsBackground)
      : requested_(requested_screen), focus_loss_is_background_(focus_loss_is_background) {}

  // Feeds one event to the pointer, and says what else it asks for: closing the game, the
  // back key (Escape, or the phone's back button), the app leaving the screen or coming
  // back. A resized window resizes the game's screen (see fit_screen).
  WindowSignal handle(const SDL_Event& event, engine::PointerInput& pointer,
                      engine::GlContext& context);
  // The context's and the pointer's screen made to fit the window as it is now.
  void fit_screen(engine::PointerInput& pointer, engine::GlContext& context) const;

 private:
  glm::ivec2 requested_;
  bool focus_loss_is_background_;
  std::optional<std::int64_t> finger_;  // SDL's finger id
};

}  // namespace salon::app
