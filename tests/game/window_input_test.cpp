// A window run's mouse and touch events as the primary pointer, on a real (hidden) SDL window
// the size of the screen, so window and screen pixels differ only by the flipped y.

#include "app/window_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

// Hand-built SDL events go through WindowInput, and the tests check what comes out: pointer state
// after a frame, or the signal returned for the window and application. Further tests apply those
// signals to the engine, and watch lifecycle events arrive while they are being pushed. Phone and
// desktop rules are chosen by a constructor flag, so both run on one machine. The last test checks
// the screen size calculation alone, without a window.
constexpr int kSide = 16;  // the hidden window of a headless context is 16 × 16

// The default which of 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks a mouse event that SDL
// made from a touch.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                       Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 state, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  e.motion.which = which;
  return e;
}

// Finger coordinates are fractions of the window from 0 to 1 with y pointing down, unlike the
// pixel positions of mouse events.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class WindowInputTest : public test::EngineTest {
 protected:
  void configure(engine::EngineConfig& config) override {
    // With the screen equal to the window no scaling enters the expected positions.
    config.screen_width = config.screen_height = kSide;
  }
  void SetUp() override {
    EngineTest::SetUp();
    // Installed before any event is fed, because handle takes the render context.
    render = test::install_render_system(*engine);
    ASSERT_TRUE(render);
    start_scene([] {});
  }
  // Feeds the events, then runs a frame so the pointer takes them.
  void feed(std::initializer_list<SDL_Event> events) {
    auto& pointer = *engine->system<engine::PointerInput>();
    // Pointer events must never be mistaken for a window signal, so each one is checked for None.
    for (const SDL_Event& e : events)
      EXPECT_EQ(input.handle(e, pointer, render->context()), app::WindowSignal::None);
    run_frames(1);
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }

  engine::RenderSystem* render = nullptr;
  app::WindowInput input;
};

TEST_F(WindowInputTest, TheLeftButtonIsTheFingerAndOnlyMovesWhileHeld) {
  feed({mouse_motion(2, 2, 0), mouse_button(SDL_MOUSEBUTTONDOWN, 3, 3, SDL_BUTTON_RIGHT)});
  EXPECT_FALSE(pointer().held());
  EXPECT_EQ(pointer().position(), glm::vec2(0, 0)) << "hovering is not touching";

  feed({mouse_button(SDL_MOUSEBUTTONDOWN, 4, 4)});
  EXPECT_TRUE(pointer().pressed());
  // Window y counts down from the top and the pointer's counts up from the bottom: 4 becomes 16 -
  // 4 = 12.
  EXPECT_EQ(pointer().position(), glm::vec2(4, kSide - 4));
  feed({mouse_motion(10, 6, SDL_BUTTON_LMASK)});
  EXPECT_EQ(pointer().position(), glm::vec2(10, kSide - 6));
  feed({mouse_button(SDL_MOUSEBUTTONUP, 12, 8)});
  EXPECT_TRUE(pointer().released());
  EXPECT_EQ(pointer().position(), glm::vec2(12, kSide - 8));
}

TEST_F(WindowInputTest, TheFirstFingerIsPrimaryAndMouseEchoesOfTouchesAreDropped) {
  feed({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f),
        mouse_button(SDL_MOUSEBUTTONDOWN, 8, 4, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(pointer().pressed());
  // x is 0.5 × 16 = 8 and y is (1 - 0.25) × 16 = 12. The echo at window (8, 4) lands on the same
  // spot.
  EXPECT_EQ(pointer().position(), glm::vec2(0.5f * kSide, 0.75f * kSide));

  // A second finger neither moves nor lifts the first.
  feed({finger(SDL_FINGERDOWN, 9, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 9, 0.8f, 0.8f),
        finger(SDL_FINGERUP, 9, 0.8f, 0.8f),
        mouse_motion(1, 1, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(pointer().held());
  // The echoed motion at (1, 1) would have moved the pointer to (1, 15) had it been let through.
  EXPECT_EQ(pointer().position(), glm::vec2(0.5f * kSide, 0.75f * kSide));

  feed({finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f)});
  EXPECT_EQ(pointer().position(), glm::vec2(0.25f * kSide, 0.5f * kSide));
  feed({finger(SDL_FINGERUP, 7, 0.25f, 0.5f),
        mouse_button(SDL_MOUSEBUTTONUP, 4, 8, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(pointer().released());

  // With the first finger gone, the next one down is primary.
  feed({finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f)});
  EXPECT_TRUE(pointer().pressed());
  // Finger id 9 was ignored while 7 was down, yet is followed now; y = 1 is the window's bottom
  // edge, hence 0.
  EXPECT_EQ(pointer().position(), glm::vec2(0, 0));
}

TEST_F(WindowInputTest, ClosingTheWindowAsksToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(input.handle(quit, pointer(), render->context()), app::WindowSignal::Quit);
}

TEST_F(WindowInputTest, AResizedWindowGivesTheGameAScreenOfItsShape) {
  auto& context = render->context();
  // Context and pointer both start from a wrong 8 × 16 size, so the event has something to correct
  // in each.
  ASSERT_TRUE(context.set_screen_size({8, kSide}));
  pointer().set_screen_size({8, kSide});
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  EXPECT_EQ(input.handle(resized, pointer(), context), app::WindowSignal::None);
  // The hidden window is 16 × 16: the screen takes its pixels.
  EXPECT_EQ(context.screen_size(), glm::ivec2(kSide, kSide));
  // The pointer must follow the context, since it flips y by the screen's height.
  EXPECT_EQ(pointer().screen_size(), glm::ivec2(kSide, kSide));
}

using app::app_event;
using app::key_event;
SDL_Event window(SDL_WindowEventID id) { return app::window_event(id); }

TEST_F(WindowInputTest, EscapeAndThePhonesBackKeyAreOneBackPerPress) {
  using app::WindowSignal;
  // A back key counts by scancode or by key symbol, and only on the first press: the repeat and
  // the release give None, so holding the key cannot go back twice.
  const struct {
    SDL_Event event;
    WindowSignal signal;
    const char* what;
  } rows[] = {
      {key_event(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), WindowSignal::Back, "Escape"},
      {key_event(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), WindowSignal::Back, "AC back"},
      {key_event(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, SDLK_AC_BACK), WindowSignal::Back,
       "back by sym"},
      {key_event(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1), WindowSignal::None, "a repeat"},
      {key_event(SDL_KEYUP, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), WindowSignal::None, "the release"},
      {key_event(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), WindowSignal::None, "another key"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(input.handle(row.event, pointer(), render->context()), row.signal) << row.what;
}

TEST_F(WindowInputTest, LeavingTheScreenPausesAsFitsADesktopOrAPhone) {
  using app::WindowSignal;
  constexpr auto B = WindowSignal::Background;
  constexpr auto F = WindowSignal::Foreground;
  constexpr auto N = WindowSignal::None;
  // Only the focus rows differ: a desktop window without focus is still visible and plays on,
  // while on a phone losing focus sends the game to the background.
  const struct {
    SDL_Event event;
    WindowSignal desktop, phone;
    const char* what;
  } rows[] = {
      {window(SDL_WINDOWEVENT_MINIMIZED), B, B, "minimised"},
      {window(SDL_WINDOWEVENT_HIDDEN), B, B, "hidden"},
      {window(SDL_WINDOWEVENT_RESTORED), F, F, "restored"},
      {window(SDL_WINDOWEVENT_SHOWN), F, F, "shown"},
      {window(SDL_WINDOWEVENT_FOCUS_LOST), N, B, "focus lost"},
      {window(SDL_WINDOWEVENT_FOCUS_GAINED), N, F, "focus gained"},
      {window(SDL_WINDOWEVENT_MOVED), N, N, "moved"},
      {app_event(SDL_APP_WILLENTERBACKGROUND), B, B, "will enter background"},
      {app_event(SDL_APP_DIDENTERBACKGROUND), B, B, "did enter background"},
      {app_event(SDL_APP_WILLENTERFOREGROUND), F, F, "will enter foreground"},
      {app_event(SDL_APP_DIDENTERFOREGROUND), F, F, "did enter foreground"},
  };
  app::WindowInput desktop({kSide, kSide}, false);
  app::WindowInput phone({kSide, kSide}, true);
  for (const auto& row : rows) {
    EXPECT_EQ(desktop.handle(row.event, pointer(), render->context()), row.desktop)
        << "desktop: " << row.what;
    EXPECT_EQ(phone.handle(row.event, pointer(), render->context()), row.phone)
        << "phone: " << row.what;
  }
}

TEST_F(WindowInputTest, ThePlatformsOwnSequencesPauseTheGameAndBringItBack) {
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    app::WindowInput platform({kSide, kSide}, phone);
    // Sends a whole sequence before running a frame, so repeated Background or Foreground signals
    // in it must leave the engine in the right state.
    const auto send = [&](const std::vector<SDL_Event>& events) {
      for (const SDL_Event& e : events)
        app::apply_window_signal(platform.handle(e, pointer(), render->context()), *engine);
      run_frames(1);
    };
    send(app::background_events(phone));
    EXPECT_TRUE(engine->in_background());
    const float away = now();
    run_frames(30);
    // Game time stands still in the background, even over 30 frames.
    EXPECT_EQ(now(), away);
    send(app::foreground_events(phone));
    EXPECT_FALSE(engine->in_background());
    EXPECT_GT(now(), away);

    int backs = 0;
    // The sequence may hold more than one event, so the Back signals are summed: one press must
    // give exactly one.
    for (const SDL_Event& e : app::back_key_events(phone))
      backs += platform.handle(e, pointer(), render->context()) == app::WindowSignal::Back;
    EXPECT_EQ(backs, 1);
  }
}

TEST_F(WindowInputTest, LeavingAndComingBackActAsTheyAreSentNotWhenTheQueueIsRead) {
  using app::WindowSignal;
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    std::vector<WindowSignal> seen;
    {
      // The callback runs inside SDL_PushEvent, on the pushing thread, so seen fills without a
      // frame or a poll.
      app::LifecycleWatch watch([&](WindowSignal s) { seen.push_back(s); }, phone);
      for (SDL_Event e :
           {window(SDL_WINDOWEVENT_MOVED), window(SDL_WINDOWEVENT_HIDDEN),
            window(SDL_WINDOWEVENT_FOCUS_LOST), app_event(SDL_APP_DIDENTERFOREGROUND)})
        SDL_PushEvent(&e);
      // The move gives nothing on either platform; the phone has one Background more, for the lost
      // focus.
      const std::vector<WindowSignal> expected =
          phone ? std::vector{WindowSignal::Background, WindowSignal::Background,
                              WindowSignal::Foreground}
                : std::vector{WindowSignal::Background, WindowSignal::Foreground};
      EXPECT_EQ(seen, expected);
      // Sent from another thread, the event waits for the game's own thread to read it.
      seen.clear();
      // The join makes sure the push has finished before seen is read, so an empty list means the
      // callback was held back rather than late.
      std::thread([] {
        SDL_Event e = window(SDL_WINDOWEVENT_MINIMIZED);
        SDL_PushEvent(&e);
      }).join();
      EXPECT_TRUE(seen.empty());
    }
    // The watch went out of scope above, so this push must no longer reach the callback or the
    // vector it fills.
    SDL_Event late = window(SDL_WINDOWEVENT_HIDDEN);
    SDL_PushEvent(&late);
    EXPECT_TRUE(seen.empty()) << "the watch outlived its owner";
    // Pushed events stay in SDL's queue after being watched; left there they would leak into the
    // next pass or test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

TEST(ScreenForWindow, TakesTheWindowsPixelsUpToTheRequestedHeight) {
  // The first size is the requested screen, the second the window. A window no taller than 1920
  // gives its own pixels, whatever its shape.
  EXPECT_EQ(app::screen_for_window({1080, 1920}, {540, 960}), glm::ivec2(540, 960));
  EXPECT_EQ(app::screen_for_window({1080, 1920}, {1000, 500}), glm::ivec2(1000, 500));
  // Twice the requested height, so both sides are halved and the shape is kept.
  EXPECT_EQ(app::screen_for_window({1080, 1920}, {2160, 3840}), glm::ivec2(1080, 1920));
  // Scaling gives a width of 1 × 1920 / 4000, less than one pixel, so the minimum of 16 applies.
  EXPECT_EQ(app::screen_for_window({1080, 1920}, {1, 4000}), glm::ivec2(16, 1920));
  // An empty window has no shape to follow, so the requested size is returned.
  EXPECT_EQ(app::screen_for_window({1080, 1920}, {0, 0}), glm::ivec2(1080, 1920));
}

}  // namespace
}  // namespace salon
