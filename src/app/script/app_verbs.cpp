/*
 * Adds the script commands that stand for platform events. Parsing a line builds its SDL events at
 * once and stores them in an action. Running the action passes them to the driver in order and
 * then runs a single frame.
 */
#include "app/script/app_verbs.h"

#include <SDL.h>

#include "app/window_input.h"

namespace salon::app {
namespace {

using Parsed = std::variant<std::unique_ptr<Action>, ParseError>;

// Sends the events, then runs one frame so the game has seen them.
class PlatformEventsAction : public Action {
 public:
  PlatformEventsAction(std::vector<SDL_Event> events, std::string what)
      : events_(std::move(events)), what_(std::move(what)) {}
  ActionResult run(FrameDriver& driver) override {
    for (const SDL_Event& event : events_) {
      // A refused event fails the action before its frame runs, and the message names the command.
      if (!driver.platform_event(event)) return "this run takes no platform events (" + what_ + ")";
    }
    if (!driver.frame()) return driver.stop_reason();
    return std::nullopt;
  }

 private:
  std::vector<SDL_Event> events_;
  std::string what_;
};

// The usage text serves both as the parse error and as the action's name in failures. Each parsed
// line gets its own copy of the events, made by the given function.
VerbParser events_verb(std::string usage, std::vector<SDL_Event> (*events)(bool)) {
  return [usage = std::move(usage), events](const std::vector<std::string>& args) -> Parsed {
    if (!args.empty()) return ParseError{"expected: " + usage};
    return std::make_unique<PlatformEventsAction>(events(kFocusLossIsBackground), usage);
  };
}

}  // namespace

void add_app_verbs(VerbTable& verbs) {
  verbs.add("key back", events_verb("key back", back_key_events));
  verbs.add("app background", events_verb("app background", background_events));
  verbs.add("app foreground", events_verb("app foreground", foreground_events));
}

}  // namespace salon::app
