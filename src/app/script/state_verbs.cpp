/*
 * Adds the verbs that wait for a game state or check it once. State names are turned into
 * GameState values while the script is parsed, so a misspelt one is reported before anything
 * plays. Both actions read the state through current_state, which is empty when there is no
 * StateManager; an empty value equals no state, so waiting goes on and a check fails.
 */
#include "app/script/state_verbs.h"

#include "game/flow/game_state_names.h"
#include "game/flow/state_manager.h"

namespace salon::app {
namespace {

std::optional<GameState> current_state() {
  if (!StateManager::instance) return std::nullopt;
  return StateManager::instance->eState;
}

std::string describe(std::optional<GameState> state) {
  return state ? game_state_name(*state) : std::string("not in a level");
}

class UntilStateAction : public Action {
 public:
  UntilStateAction(GameState wanted, double seconds) : wanted_(wanted), seconds_(seconds) {}
  ActionResult run(FrameDriver& driver) override {
    // With the clock at 12 and 5 seconds given, the limit is 17. The state is tested before the
    // limit, so one reached in the last frame still counts, and 0 seconds passes without a frame
    // if the state already holds.
    const double until = driver.clock() + seconds_;
    // A state seen before the scene's first frame is the one it was built with, not yet one
    // the game reached.
    while (!driver.scene_started() || current_state() != wanted_) {
      if (driver.clock() >= until) {
        return "the state is " + describe(current_state()) + " after " + std::to_string(seconds_) +
               " s, not " + game_state_name(wanted_);
      }
      if (!driver.frame()) return driver.stop_reason();
    }
    return std::nullopt;
  }

 private:
  GameState wanted_;
  double seconds_;
};

class ExpectStateAction : public Action {
 public:
  explicit ExpectStateAction(GameState wanted) : wanted_(wanted) {}
  ActionResult run(FrameDriver&) override {
    // Compares once and runs no frame, so the game stands as the previous line left it.
    if (current_state() == wanted_) return std::nullopt;
    return "expected state " + game_state_name(wanted_) + ", it is " + describe(current_state());
  }

 private:
  GameState wanted_;
};

std::variant<GameState, ParseError> parse_state(const std::string& word) {
  if (auto state = game_state_from_name(word)) return *state;
  return ParseError{"'" + word +
                    "' is not a game state (Menu, Cutting, Idle, Shower, Wash, Fan, Acc, Showroom, "
                    "Upgrade, Gallery, Dry, AfterGame)"};
}

}  // namespace

void add_state_verbs(VerbTable& verbs) {
  verbs.add("until state",
            [](const std::vector<std::string>& args)
                -> std::variant<std::unique_ptr<Action>, ParseError> {
              // The verb is two words, so args start after "state": `until state Idle 5` arrives
              // as {Idle, 5}.
              if (args.size() != 2) return ParseError{"expected: until state STATE SECONDS"};
              auto state = parse_state(args[0]);
              if (auto* error = std::get_if<ParseError>(&state)) return *error;
              auto seconds = parse_seconds(args[1]);
              if (!seconds)
                return ParseError{"'" + args[1] + "' is not a number of seconds (0 or more)"};
              return std::make_unique<UntilStateAction>(std::get<GameState>(state), *seconds);
            });
  verbs.add("expect state",
            [](const std::vector<std::string>& args)
                -> std::variant<std::unique_ptr<Action>, ParseError> {
              if (args.size() != 1) return ParseError{"expected: expect state STATE"};
              auto state = parse_state(args[0]);
              if (auto* error = std::get_if<ParseError>(&state)) return *error;
              return std::make_unique<ExpectStateAction>(std::get<GameState>(state));
            });
}

}  // namespace salon::app
