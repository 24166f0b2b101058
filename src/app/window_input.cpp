/*
 * Turns SDL events into pointer calls and WindowSignals, and carries those signals out on the
 * engine. WindowInput::handle reads one event at a time, feeds presses, moves and releases to the
 * pointer, and returns whatever else the event asks for, which apply_window_signal can then
 * perform. LifecycleWatch reports leaving and returning as SDL sends the event; both routes judge
 * it through lifecycle_signal, so they agree. The event builders make the same events by hand, and
 * replay_line and signal_named turn signals into text and back.
 */
#include "app/window_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/back_key.h"

namespace salon::app {
namespace {

// SDL's touch coordinates are 0..1 across the window, from its top left. Through the window
// mapping they land on the letterboxed screen; with no bars (a phone) this is simply
// (x·W, (1 − y)·H).
glm::vec2 touch_to_screen(const SDL_TouchFingerEvent& touch, const engine::GlContext& context) {
  // Scaled to window units, a touch goes through the same mapping as a mouse position.
  glm::ivec2 window{1};
  SDL_GetWindowSize(context.window(), &window.x, &window.y);
  return context.window_to_screen(glm::vec2(touch.x, touch.y) * glm::vec2(window));
}

// Either code is enough, so a key still counts when only its scancode or only its symbol says
// Escape or Back.
bool is_back_key(const SDL_Keysym& key) {
  return key.scancode == SDL_SCANCODE_ESCAPE || key.scancode == SDL_SCANCODE_AC_BACK ||
         key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK;
}

}  // namespace

SDL_Event window_event(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

SDL_Event app_event(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event key_event(SDL_EventType type, SDL_Scancode scancode, SDL_Keycode sym,
                    std::uint8_t repeat) {
  SDL_Event e{};
  e.type = type;
  // SDL keeps the direction in both type and state, so the two are set to agree.
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  return e;
}

std::vector<SDL_Event> back_key_events(bool phone) {
  const SDL_Scancode code = phone ? SDL_SCANCODE_AC_BACK : SDL_SCANCODE_ESCAPE;
  const SDL_Keycode sym = phone ? SDLK_AC_BACK : SDLK_ESCAPE;
  return {key_event(SDL_KEYDOWN, code, sym), key_event(SDL_KEYUP, code, sym)};
}

std::vector<SDL_Event> background_events(bool phone) {
  if (!phone)
    return {window_event(SDL_WINDOWEVENT_FOCUS_LOST), window_event(SDL_WINDOWEVENT_MINIMIZED)};
  // With focus loss counted as background, lifecycle_signal answers Background to all four, so one
  // departure gives the same signal four times and whoever receives it must bear repeats. On a
  // desktop only the minimise counts.
  return {app_event(SDL_APP_WILLENTERBACKGROUND), window_event(SDL_WINDOWEVENT_FOCUS_LOST),
          window_event(SDL_WINDOWEVENT_MINIMIZED), app_event(SDL_APP_DIDENTERBACKGROUND)};
}

std::vector<SDL_Event> foreground_events(bool phone) {
  if (!phone)
    return {window_event(SDL_WINDOWEVENT_RESTORED), window_event(SDL_WINDOWEVENT_FOCUS_GAINED)};
  return {app_event(SDL_APP_WILLENTERFOREGROUND), window_event(SDL_WINDOWEVENT_RESTORED),
          window_event(SDL_WINDOWEVENT_FOCUS_GAINED), app_event(SDL_APP_DIDENTERFOREGROUND)};
}

void apply_window_signal(WindowSignal signal, engine::Engine& engine) {
  switch (signal) {
    case WindowSignal::Quit:
      engine.request_quit();
      break;
    case WindowSignal::Back:
      // An engine without a BackKey system drops the press.
      if (auto* key = engine.system<engine::BackKey>()) key->press();
      break;
    case WindowSignal::Background:
      engine.set_in_background(true);
      break;
    case WindowSignal::Foreground:
      engine.set_in_background(false);
      break;
    case WindowSignal::None:
      break;
  }
}

// The word after "signal " must stay one that signal_named accepts, or a recorded line no longer
// names its signal.
const char* replay_line(WindowSignal signal) {
  switch (signal) {
    case WindowSignal::Back:
      return "signal back";
    case WindowSignal::Background:
      return "signal background";
    case WindowSignal::Foreground:
      return "signal foreground";
    case WindowSignal::Quit:
    case WindowSignal::None:
      break;
  }
  return nullptr;
}

std::optional<WindowSignal> signal_named(std::string_view name) {
  if (name == "back") return WindowSignal::Back;
  if (name == "background") return WindowSignal::Background;
  if (name == "foreground") return WindowSignal::Foreground;
  return std::nullopt;
}

glm::ivec2 screen_for_window(glm::ivec2 requested, glm::ivec2 drawable) {
  // A window with no drawable area has no shape to follow, and a zero height would divide by zero
  // below.
  if (drawable.x <= 0 || drawable.y <= 0) return requested;
  // The height is settled first and the width follows from the drawable's shape; the requested
  // width matters only in the fallback above. Asked for 1080x1920, a 2560x1440 drawable keeps its
  // own size, while 3840x2160 is held to a height of 1920 and gets a width of 1920 * 3840 / 2160,
  // rounded to 3413.
  const long height = std::clamp(static_cast<long>(std::min(drawable.y, requested.y)), 16L, 8192L);
  const double width = static_cast<double>(height) * drawable.x / drawable.y;
  return {static_cast<int>(std::clamp(std::lround(width), 16L, 8192L)), static_cast<int>(height)};
}

void WindowInput::fit_screen(engine::PointerInput& pointer, engine::GlContext& context) const {
  const glm::ivec2 size = screen_for_window(requested_, context.drawable_size());
  // Positions reach the pointer already mapped by the context, so its screen size has to follow
  // the context's.
  if (context.set_screen_size(size)) pointer.set_screen_size(size);
}

WindowSignal lifecycle_signal(const SDL_Event& event, bool focus_loss_is_background) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return WindowSignal::Background;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      return WindowSignal::Foreground;
    // Only this type fills event.window, so the window's own event id is read after the switch and
    // not before.
    case SDL_WINDOWEVENT:
      break;
    default:
      return WindowSignal::None;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      return WindowSignal::Background;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      return WindowSignal::Foreground;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return focus_loss_is_background ? WindowSignal::Background : WindowSignal::None;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return focus_loss_is_background ? WindowSignal::Foreground : WindowSignal::None;
    default:
      return WindowSignal::None;
  }
}

LifecycleWatch::LifecycleWatch(std::function<void(WindowSignal)> on_signal,
                               bool focus_loss_is_background)
    : on_signal_(std::move(on_signal)),
      focus_loss_is_background_(focus_loss_is_background),
      owner_(std::this_thread::get_id()) {
  // Registered in the body, once the members are set, since events may arrive from here on. SDL
  // keeps this raw pointer, so the watch must stay at one address until the destructor removes the
  // same callback and pointer pair.
  SDL_AddEventWatch(&LifecycleWatch::watch, this);
}

LifecycleWatch::~LifecycleWatch() { SDL_DelEventWatch(&LifecycleWatch::watch, this); }

int LifecycleWatch::watch(void* self, SDL_Event* event) {
  // SDL calls this on whichever thread adds the event, before the event is read from the queue.
  auto& me = *static_cast<LifecycleWatch*>(self);
  // Game code runs on its own thread only; an event sent elsewhere waits for the queue.
  if (std::this_thread::get_id() != me.owner_) return 0;
  const WindowSignal signal = lifecycle_signal(*event, me.focus_loss_is_background_);
  if (signal != WindowSignal::None) me.on_signal_(signal);
  // SDL ignores what an event watch returns; the event is queued either way.
  return 0;
}

WindowSignal WindowInput::handle(const SDL_Event& event, engine::PointerInput& pointer,
                                 engine::GlContext& context) {
  switch (event.type) {
    case SDL_QUIT:
      return WindowSignal::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      return lifecycle_signal(event, focus_loss_is_background_);
    case SDL_KEYDOWN:
      // A held key repeats; one press is one back.
      if (!event.key.repeat && is_back_key(event.key.keysym)) return WindowSignal::Back;
      break;
    case SDL_WINDOWEVENT:
      // SIZE_CHANGED also comes when the program itself resizes the window, which RESIZED does
      // not.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fit_screen(pointer, context);
      return lifecycle_signal(event, focus_loss_is_background_);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 at =
          context.window_to_screen({static_cast<float>(b.x), static_cast<float>(b.y)});
      if (event.type == SDL_MOUSEBUTTONDOWN)
        pointer.press(at);
      else
        pointer.release(at);
      break;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      // A finger has no hover: only a held button moves the pointer.
      if (m.which == SDL_TOUCH_MOUSEID || !(m.state & SDL_BUTTON_LMASK)) break;
      pointer.move(context.window_to_screen({static_cast<float>(m.x), static_cast<float>(m.y)}));
      break;
    }
    case SDL_FINGERDOWN:
      // If finger A is down and B lands, B is ignored; when A lifts, B is not promoted, and the
      // next finger to land becomes the primary one.
      if (finger_) break;  // only the primary finger counts
      finger_ = event.tfinger.fingerId;
      pointer.press(touch_to_screen(event.tfinger, context));
      break;
    case SDL_FINGERMOTION:
      // An empty finger_ equals no id, so motion without a primary finger is dropped.
      if (finger_ == event.tfinger.fingerId) pointer.move(touch_to_screen(event.tfinger, context));
      break;
    case SDL_FINGERUP:
      if (finger_ != event.tfinger.fingerId) break;
      // Freed before the release is passed on, so the next finger down can take over; the release
      // still uses this event's own position.
      finger_.reset();
      pointer.release(touch_to_screen(event.tfinger, context));
      break;
    default:
      break;
  }
  return WindowSignal::None;
}

}  // namespace salon::app
