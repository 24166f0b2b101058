/*
 * Plays the game from a script through the engine's pointer input, and adds lines that wait, check
 * and take screenshots. The parse functions check the words and build an action; names are looked
 * up in the scene when the action runs. The pointer actions share one PointerInput, change it and
 * then run frames so the game can react. `down` leaves the pointer pressed for later lines, while
 * click, hold and scrub press and release within their own line. Those four refuse to start while
 * the pointer is down.
 */
#include "app/script/ui_verbs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/script/scene_lookup.h"
#include "engine/files/atomic_write.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/canvas_fit.h"
#include "engine/ui/ui_tree.h"
#include "platform/input.h"
#include "platform/renderers.h"

namespace salon::app {
namespace {

using Parsed = std::variant<std::unique_ptr<Action>, ParseError>;

std::string in_quotes(const std::string& name) { return "\"" + name + "\""; }

// Called from running actions only, so verbs can be added and scripts parsed before any pointer
// input exists.
engine::PointerInput& pointer() {
  auto* p = engine::PointerInput::current();
  SALON_ASSERT(p, "script input needs the engine's pointer input");
  return *p;
}

std::string point_text(glm::vec2 p) {
  std::string text = "(";  // built up in steps: GCC 12 misreads "(" + std::string at -O2
  // Rounded to whole pixels: (540.4, 960.5) reads "(540, 961)".
  text += std::to_string(std::lround(p.x));
  text += ", ";
  text += std::to_string(std::lround(p.y));
  text += ")";
  return text;
}

// The centre of a control that a press there would reach, or why a player could not press it.
Lookup<glm::vec2> pressable_point(const std::string& name) {
  // The tests go from the plainest obstacle to the subtlest, so the message names the first thing
  // in the way: missing, hidden, not UI, not interactable, no taker of presses, covered.
  GameObject* object = find_object(name);
  if (!object) return "there is no UI control named " + in_quotes(name);
  if (!object->active_in_hierarchy()) return in_quotes(name) + " is hidden";
  const auto rect = ui_screen_rect(*object);
  if (!rect) return in_quotes(name) + " is not a UI element";
  // A Selectable is not required; an object without one passes if pointer_target gives back the
  // object itself.
  if (auto* control = object->get_component<Selectable>();
      control && (!control->enabled() || !control->interactable))
    return in_quotes(name) + " is not interactable";
  if (engine::pointer_target(object) != object)
    return in_quotes(name) + " is not a control (nothing on it takes presses)";
  const glm::vec2 centre = rect->center();
  GameObject* hit = ui_hit(centre);
  GameObject* target = engine::pointer_target(hit);
  // The target is compared and not the hit, so a press landing on another object still counts when
  // pointer_target leads from there to this control. The message names the object hit, as that is
  // what lies at the point.
  if (target != object) {
    if (!hit)
      return "nothing takes a press at the centre of " + in_quotes(name) + " " + point_text(centre);
    return in_quotes(name) + " is covered by " + in_quotes(hit->name()) + " at " +
           point_text(centre);
  }
  return centre;
}

// Whether the named control takes presses now, or why it is no control at all.
Lookup<bool> interactable_now(const std::string& name) {
  auto found = find_named(name);
  if (auto* why = std::get_if<std::string>(&found)) return *why;
  auto* control = std::get<GameObject*>(found)->get_component<Selectable>();
  if (!control) return in_quotes(name) + " is not a UI control";
  // Reads the interactable flag alone; hidden and covered controls are told apart in
  // pressable_point.
  return control->interactable;
}

bool is_interactable(const std::string& name) {
  const auto now = interactable_now(name);
  // A missing control counts as not interactable, so this can be asked after every frame without
  // handling a reason.
  return std::holds_alternative<bool>(now) && std::get<bool>(now);
}

std::string seconds_text(double seconds) {
  char text[32];
  // %g drops trailing zeros: 2.5 reads "2.5", where std::to_string would give "2.500000".
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

ActionResult frame_once(FrameDriver& driver) {
  if (!driver.frame()) return driver.stop_reason();
  return std::nullopt;
}

class PressAction : public Action {
 public:
  PressAction(std::string name, double hold) : name_(std::move(name)), hold_(hold) {}
  ActionResult run(FrameDriver& driver) override {
    if (pointer().raw_down()) return "the pointer is already down (end it with 'up' first)";
    auto at = pressable_point(name_);
    if (auto* why = std::get_if<std::string>(&at)) return *why;
    // The point is kept for the release, so both ends of the press are at the same spot even if
    // the control moves while held.
    const glm::vec2 p = std::get<glm::vec2>(at);
    pointer().press(p);
    // A click is a press in one frame and a release in the next.
    auto held = hold_ > 0 ? run_for(driver, hold_, nullptr) : frame_once(driver);
    // Set only when the driver stopped; a hold that ran its time is empty.
    if (held) return held;
    pointer().release(p);
    // The release gets a frame of its own, so the game has seen it before the next line runs. A
    // click thus takes two frames.
    return frame_once(driver);
  }

 private:
  std::string name_;
  double hold_;
};

// Presses wherever the target resolves to, without asking whether a control is there, so it can
// start a drag on a 3D object or on bare screen.
class DownAction : public Action {
 public:
  explicit DownAction(ScreenTarget target) : target_(std::move(target)) {}
  ActionResult run(FrameDriver& driver) override {
    if (pointer().raw_down()) return "the pointer is already down (end it with 'up' first)";
    auto at = target_.resolve();
    if (auto* why = std::get_if<std::string>(&at)) return *why;
    pointer().press(std::get<glm::vec2>(at));
    return frame_once(driver);
  }

 private:
  ScreenTarget target_;
};

// Works with the pointer up or down, so it serves both for placing the pointer and for dragging.
// The end point is resolved once at the start; an object that moves meanwhile is not followed.
class MoveAction : public Action {
 public:
  MoveAction(ScreenTarget target, double seconds) : target_(std::move(target)), seconds_(seconds) {}
  ActionResult run(FrameDriver& driver) override {
    auto at = target_.resolve();
    if (auto* why = std::get_if<std::string>(&at)) return *why;
    const glm::vec2 to = std::get<glm::vec2>(at);
    // Handled apart because the timed path divides by seconds_.
    if (seconds_ <= 0) {
      pointer().move(to);
      return frame_once(driver);
    }
    const glm::vec2 from = pointer().position();
    return run_for(driver, seconds_, [&](double t) {
      // From x 100 to 300 over 2 seconds, t = 0.5 gives a weight of 0.25 and x 150. run_for caps t
      // at seconds_, so the weight does not exceed 1.
      pointer().move(glm::mix(from, to, static_cast<float>(t / seconds_)));
    });
  }

 private:
  ScreenTarget target_;
  double seconds_;
};

class UpAction : public Action {
 public:
  ActionResult run(FrameDriver& driver) override {
    if (!pointer().raw_down()) return "the pointer is not down (press it with 'down' first)";
    // Released where the pointer already is, so letting go adds no movement to a drag.
    pointer().release(pointer().position());
    return frame_once(driver);
  }
};

// A triangle wave: 0 at whole cycles, 1 half way.
float triangle(double cycles) {
  // Only the fraction of the cycle counts: 0.25 gives 1 - |0.5 - 1| = 0.5, 0.5 gives 1, and 0.75
  // is back at 0.5.
  const double f = cycles - std::floor(cycles);
  return static_cast<float>(1.0 - std::abs(2.0 * f - 1.0));
}

// Rubs the pointer over an object's screen box in a zigzag, for a fixed time or until a named
// control becomes interactable. The box is measured once before the press, so the path does not
// follow an object that moves during the sweep.
class ScrubAction : public Action {
 public:
  // Across the box and back in kSweep seconds, top to bottom and back in kDescent.
  static constexpr double kSweep = 0.5;
  static constexpr double kDescent = 3.0;

  // With `until` named, the sweep ends as soon as that control takes presses, and not
  // reaching that within the seconds is a failure: a player rubs on until the station lets
  // them go on, however long their phone's frames take.
  ScrubAction(std::string name, double seconds, glm::vec2 offset, std::string until)
      : name_(std::move(name)), seconds_(seconds), offset_(offset), until_(std::move(until)) {}
  ActionResult run(FrameDriver& driver) override {
    if (pointer().raw_down()) return "the pointer is already down (end it with 'up' first)";
    // The awaited control is looked up before the press, so a wrong name fails at once and not
    // after the whole sweep.
    if (!until_.empty()) {
      const auto control = interactable_now(until_);
      if (auto* why = std::get_if<std::string>(&control)) return *why;
      if (std::get<bool>(control)) return std::nullopt;  // nothing left to rub for
    }
    auto found = find_named(name_);
    if (auto* why = std::get_if<std::string>(&found)) return *why;
    GameObject* object = std::get<GameObject*>(found);
    if (!object->active_in_hierarchy()) return in_quotes(name_) + " is hidden";
    auto bounds = screen_bounds_of(*object);
    if (auto* why = std::get_if<std::string>(&bounds)) return *why;
    UIRect box = std::get<UIRect>(bounds);
    // Keep inside the object's outline and on the screen.
    const glm::vec2 screen(input::screen_size());
    // The offset is in reference screen pixels, so it takes the canvas scale before it joins the
    // box, which is in real screen pixels.
    const glm::vec2 offset = offset_ * engine::CanvasFit::for_screen(input::screen_size()).scale;
    // Clamping both corners flattens a box that lies off the screen: on a screen 1080 wide, x from
    // 1200 to 1400 becomes 1080 to 1080. The size test below then refuses it.
    box.min = glm::clamp(box.min + offset, glm::vec2(0.0f), screen);
    box.max = glm::clamp(box.max + offset, glm::vec2(0.0f), screen);
    // A tenth comes off each side: x from 100 to 500 becomes 140 to 460, which keeps the path away
    // from the corners of the box, where the object itself may not reach.
    const glm::vec2 inset = box.size() * 0.1f;
    box.min += inset;
    box.max -= inset;
    if (box.size().x <= 0.0f || box.size().y <= 0.0f)
      return in_quotes(name_) + " is not on the screen";
    auto at = [&](double t) {
      // Starts at the top left, as y grows upwards. At 0.25 s the pointer is at the right edge, at
      // 0.5 s back at the left, and at 1.5 s in the bottom left corner, half way through the
      // descent cycle.
      return glm::vec2(box.min.x + box.size().x * triangle(t / kSweep),
                       box.max.y - box.size().y * triangle(t / kDescent));
    };
    pointer().press(at(0.0));
    // Holds the latest point of the path, so the release below happens where the last move left
    // the pointer.
    glm::vec2 last = at(0.0);
    // False when no control was named, so run_for then goes on for the full time.
    const auto reached = [this] { return !until_.empty() && is_interactable(until_); };
    if (auto stopped = run_for(
            driver, seconds_,
            [&](double t) {
              last = at(t);
              pointer().move(last);
            },
            reached))
      return stopped;
    // run_for returns the same for a reached control and for time run out, so the condition is
    // asked again. It is asked before the release, so whatever the release sets off cannot change
    // the verdict.
    const bool finished = until_.empty() || reached();
    pointer().release(last);
    // The release frame runs before success or failure is reported, so the pointer is up in either
    // case.
    if (auto stopped = frame_once(driver)) return stopped;
    if (finished) return std::nullopt;
    return in_quotes(until_) + " is still not interactable after " + seconds_text(seconds_) +
           " s of scrubbing " + in_quotes(name_);
  }

 private:
  std::string name_;
  double seconds_;
  glm::vec2 offset_;
  std::string until_;
};

// Frames go on with the pointer as it is (a finger held on the dryer keeps blowing) until the
// control takes presses.
class UntilInteractableAction : public Action {
 public:
  UntilInteractableAction(std::string name, double seconds)
      : name_(std::move(name)), seconds_(seconds) {}
  ActionResult run(FrameDriver& driver) override {
    const double until = driver.clock() + seconds_;
    // The control is tested before the limit, so one that becomes ready in the last frame passes,
    // and 0 seconds makes a single test without a frame. A name that is missing or no control
    // fails at once and is not waited for.
    for (;;) {
      const auto now = interactable_now(name_);
      if (auto* why = std::get_if<std::string>(&now)) return *why;
      if (std::get<bool>(now)) return std::nullopt;
      if (driver.clock() >= until)
        return in_quotes(name_) + " is still not interactable after " + seconds_text(seconds_) +
               " s";
      if (!driver.frame()) return driver.stop_reason();
    }
  }

 private:
  std::string name_;
  double seconds_;
};

// Tests one flag once, without running a frame. An object that does not exist fails even when
// false is expected: `expect active Dog false` needs a Dog that is hidden.
class ExpectFlagAction : public Action {
 public:
  enum class Flag { Active, Interactable };
  ExpectFlagAction(Flag flag, std::string name, bool expected)
      : flag_(flag), name_(std::move(name)), expected_(expected) {}
  ActionResult run(FrameDriver&) override {
    auto found = find_named(name_);
    if (auto* why = std::get_if<std::string>(&found)) return *why;
    GameObject* object = std::get<GameObject*>(found);
    bool actual = false;
    const char* yes = "active";
    const char* no = "hidden";
    if (flag_ == Flag::Active) {
      actual = object->active_in_hierarchy();
    } else {
      // Goes through interactable_now so that an object without a Selectable gives its own reason
      // and is not taken for "not interactable".
      const auto now = interactable_now(name_);
      if (auto* why = std::get_if<std::string>(&now)) return *why;
      actual = std::get<bool>(now);
      yes = "interactable";
      no = "not interactable";
    }
    if (actual == expected_) return std::nullopt;
    return "expected " + in_quotes(name_) + " to be " + (expected_ ? yes : no) + ", it is " +
           (actual ? yes : no);
  }

 private:
  Flag flag_;
  std::string name_;
  bool expected_;
};

// The screen as it stands when the line runs. The main thread never waits for the GPU or the
// disk: the image arrives and is written over the next frames, which the line runs.
class ShotAction : public Action {
 public:
  explicit ShotAction(std::filesystem::path file) : file_(std::move(file)) {}
  ActionResult run(FrameDriver& driver) override {
    std::error_code ec;
    // Made absolute before any frame runs, so the file's place is settled at the start and
    // messages show the full path.
    const std::filesystem::path path = std::filesystem::absolute(file_, ec);
    if (ec) return "cannot place the shot " + file_.string() + ": " + ec.message();
    // A shot shows the photos taken before it. They arrive within frames, so the frames run
    // here rather than one frame waiting for them.
    while (rendering::renders_in_flight() > 0) {
      // There is no time limit here; the wait ends when no render is in flight or when the driver
      // stops.
      if (!driver.frame()) return "the run stopped before the shot " + path.string() + " was taken";
    }
    enum class Stage { Capturing, Writing, Written, Failed };
    // Shared with the callbacks, because run may return early when the driver stops while a
    // capture or write is pending. A plain local would be gone when they set it.
    auto stage = std::make_shared<Stage>(Stage::Capturing);
    const bool started = rendering::capture_screen_async([stage, path](const Texture* image) {
      if (!image) {
        *stage = Stage::Failed;
        return;
      }
      *stage = Stage::Writing;
      // The move to Writing comes before the save starts, so its callback has the last word on the
      // stage.
      rendering::save_png_async(*image, path, [stage](bool written) {
        *stage = written ? Stage::Written : Stage::Failed;
      });
    });
    if (!started) return "no renderer is running, so there is no screen to shoot";
    // The stage goes from Capturing to Writing to Written, or to Failed from either of the first
    // two. Frames run on until one of the end stages is set.
    while (*stage == Stage::Capturing || *stage == Stage::Writing) {
      if (!driver.frame())
        return "the run stopped before the shot " + path.string() + " was written";
    }
    if (*stage == Stage::Failed) return "cannot write the shot " + path.string() + " (see above)";
    return std::nullopt;
  }

 private:
  std::filesystem::path file_;
};

std::optional<bool> parse_bool(const std::string& word) {
  // Exact lower case words only; "True" or "1" is refused.
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

Parsed parse_press(const std::vector<std::string>& args, bool hold) {
  // A click is a hold of 0 seconds, and `hold NAME 0` builds the same action.
  if (!hold) {
    if (args.size() != 1) return ParseError{"expected: click NAME"};
    return std::make_unique<PressAction>(args[0], 0.0);
  }
  if (args.size() != 2) return ParseError{"expected: hold NAME SECONDS"};
  auto s = parse_seconds(args[1]);
  if (!s) return ParseError{"'" + args[1] + "' is not a number of seconds (0 or more)"};
  return std::make_unique<PressAction>(args[0], *s);
}

Parsed parse_down(const std::vector<std::string>& args) {
  auto parsed = parse_target(args, 0, 0);
  if (auto* error = std::get_if<ParseError>(&parsed)) return *error;
  const auto& t = std::get<TargetParse>(parsed);
  // Catches words the target did not take: `down @Dog 5` uses one of two words, and `down 100 200
  // 3` two of three.
  if (t.used != args.size()) return ParseError{"expected: down X Y | down @NAME [DX DY]"};
  return std::make_unique<DownAction>(t.target);
}

Parsed parse_move(const std::vector<std::string>& args) {
  // A named target with one or three words after it ends in seconds; a point with three does.
  const bool named = !args.empty() && args[0].starts_with("@");
  // The word count decides: `move @Dog 2` is timed, `move @Dog 10 20` has an offset only, `move
  // @Dog 10 20 2` has both, and `move 100 200 2` is a timed point.
  const bool timed = named ? (args.size() == 2 || args.size() == 4) : args.size() == 3;
  auto parsed = parse_target(args, 0, timed ? 1 : 0);
  if (auto* error = std::get_if<ParseError>(&parsed)) return *error;
  const auto& t = std::get<TargetParse>(parsed);
  // The seconds are not part of the target, so they are added before comparing. Past this test a
  // timed line has its seconds as the last word.
  if (t.used + (timed ? 1 : 0) != args.size())
    return ParseError{"expected: move X Y [SECONDS] | move @NAME [DX DY] [SECONDS]"};
  double seconds = 0;
  if (timed) {
    auto s = parse_seconds(args.back());
    if (!s) return ParseError{"'" + args.back() + "' is not a number of seconds (0 or more)"};
    seconds = *s;
  }
  return std::make_unique<MoveAction>(t.target, seconds);
}

// Takes its own copy of the words, since the `until` clause is cut off the end before the rest is
// counted.
Parsed parse_scrub(std::vector<std::string> args) {
  constexpr const char* kUsage = "expected: scrub @NAME SECONDS [DX DY] [until interactable NAME]";
  std::string until;
  // `scrub @Dog 5 until interactable Next` has five words with "until" third from the end; cutting
  // three leaves {@Dog, 5}. With an offset, seven words become four.
  if (args.size() >= 3 && args[args.size() - 3] == "until") {
    if (args[args.size() - 2] != "interactable") return ParseError{kUsage};
    until = args.back();
    args.resize(args.size() - 3);
  }
  // The size test refuses a bare "@", which would leave an empty name.
  if ((args.size() != 2 && args.size() != 4) || !args[0].starts_with("@") || args[0].size() < 2)
    return ParseError{kUsage};
  auto s = parse_seconds(args[1]);
  if (!s) return ParseError{"'" + args[1] + "' is not a number of seconds (0 or more)"};
  glm::vec2 offset{0.0f};
  if (args.size() == 4) {
    auto dx = parse_number(args[2]);
    auto dy = parse_number(args[3]);
    if (!dx || !dy)
      return ParseError{"'" + args[2] + " " + args[3] + "' is not a pixel offset DX DY"};
    offset = {static_cast<float>(*dx), static_cast<float>(*dy)};
  }
  return std::make_unique<ScrubAction>(args[0].substr(1), *s, offset, std::move(until));
}

Parsed parse_expect_flag(const std::vector<std::string>& args, ExpectFlagAction::Flag flag,
                         const char* usage) {
  if (args.size() != 2) return ParseError{std::string("expected: ") + usage};
  auto expected = parse_bool(args[1]);
  if (!expected) return ParseError{"'" + args[1] + "' is neither true nor false"};
  return std::make_unique<ExpectFlagAction>(flag, args[0], *expected);
}

}  // namespace

// Two-word names such as "expect active" are stored with one space, the form in which parse_script
// joins the first two words for its lookup.
void add_ui_verbs(VerbTable& verbs) {
  verbs.add("click", [](const std::vector<std::string>& a) { return parse_press(a, false); });
  verbs.add("hold", [](const std::vector<std::string>& a) { return parse_press(a, true); });
  verbs.add("down", parse_down);
  verbs.add("move", parse_move);
  verbs.add("up", [](const std::vector<std::string>& a) -> Parsed {
    if (!a.empty()) return ParseError{"expected: up"};
    return std::make_unique<UpAction>();
  });
  verbs.add("scrub", [](const std::vector<std::string>& a) { return parse_scrub(a); });
  verbs.add("until interactable", [](const std::vector<std::string>& a) -> Parsed {
    if (a.size() != 2) return ParseError{"expected: until interactable NAME SECONDS"};
    auto s = parse_seconds(a[1]);
    if (!s) return ParseError{"'" + a[1] + "' is not a number of seconds (0 or more)"};
    return std::make_unique<UntilInteractableAction>(a[0], *s);
  });
  verbs.add("expect active", [](const std::vector<std::string>& a) {
    return parse_expect_flag(a, ExpectFlagAction::Flag::Active, "expect active NAME true|false");
  });
  verbs.add("expect interactable", [](const std::vector<std::string>& a) {
    return parse_expect_flag(a, ExpectFlagAction::Flag::Interactable,
                             "expect interactable NAME true|false");
  });
  verbs.add("shot", [](const std::vector<std::string>& a) -> Parsed {
    // Quotes can yield an empty word, so the count alone does not ensure a file name.
    if (a.size() != 1 || a[0].empty()) return ParseError{"expected: shot FILE"};
    return std::make_unique<ShotAction>(a[0]);
  });
}

}  // namespace salon::app
