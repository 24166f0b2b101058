/*
 * Supplies the commands that let game time pass and the ones that check stored settings. Each
 * parser checks its words while the script is read and returns an action holding the converted
 * values. The actions report through their result: nothing on success, a message on failure.
 * Noting a setting and later expecting a rise are linked by a map that both actions share, so the
 * note has to run first.
 */
#include "app/script/core_verbs.h"

#include <cstdint>
#include <map>

#include "engine/core/engine.h"
#include "platform/settings.h"

namespace salon::app {
namespace {

// Runs whole frames until the driver's clock reaches a deadline fixed at the start, so it can
// overshoot: with frames of 0.04 s, a wait of 0.1 s from clock 0 takes three frames and ends near
// 0.12. A wait of 0 runs no frame.
class WaitAction : public Action {
 public:
  explicit WaitAction(double seconds) : seconds_(seconds) {}
  ActionResult run(FrameDriver& driver) override {
    const double until = driver.clock() + seconds_;
    while (driver.clock() < until) {
      // A frame that returns false ends the wait early, and the driver's stop reason becomes the
      // result.
      if (!driver.frame()) return driver.stop_reason();
    }
    return std::nullopt;
  }

 private:
  double seconds_;
};

// Counts frames whatever their length; a count of 0 succeeds without running any.
class FramesAction : public Action {
 public:
  explicit FramesAction(long count) : count_(count) {}
  ActionResult run(FrameDriver& driver) override {
    for (long i = 0; i < count_; ++i) {
      if (!driver.frame()) return driver.stop_reason();
    }
    return std::nullopt;
  }

 private:
  long count_;
};

// A stored value is checked once the work in flight has landed: a photo being written is
// counted when its file is on disk, and a script must not race the writer in game time.
void settle_background_work() {
  // Without an engine there is no work to wait for, and the check goes straight to the stored
  // value.
  if (auto* engine = engine::Engine::current_or_null()) engine->finish_background_work();
}

class ExpectSettingAction : public Action {
 public:
  ExpectSettingAction(std::string key, long value) : key_(std::move(key)), value_(value) {}
  ActionResult run(FrameDriver&) override {
    settle_background_work();
    // The key is tested first because get_int is given 0 as its fallback: an unset key would
    // otherwise pass an expectation of 0.
    if (!settings::has_key(key_))
      return "expected setting \"" + key_ + "\" = " + std::to_string(value_) + ", it is not set";
    const int actual = settings::get_int(key_, 0);
    if (actual != value_)
      return "expected setting \"" + key_ + "\" = " + std::to_string(value_) + ", it is " +
             std::to_string(actual);
    return std::nullopt;
  }

 private:
  std::string key_;
  long value_;
};

// Values noted by `note setting`, for the relative expectations of the same run.
std::map<std::string, long>& noted() {
  static std::map<std::string, long> values;
  return values;
}

class NoteSettingAction : public Action {
 public:
  NoteSettingAction(std::string key, long fallback) : key_(std::move(key)), fallback_(fallback) {}
  ActionResult run(FrameDriver&) override {
    // With "note setting coins 5" and no stored value, 5 is noted, and a later "expect setting
    // coins +2" passes at 7.
    noted()[key_] = settings::has_key(key_) ? settings::get_int(key_, 0) : fallback_;
    return std::nullopt;
  }

 private:
  std::string key_;
  long fallback_;  // what the game reads while nothing is stored (its scene value)
};

// The stored value rose by `by` since the script noted it (an unset key reads as 0).
class ExpectSettingRiseAction : public Action {
 public:
  ExpectSettingRiseAction(std::string key, long by) : key_(std::move(key)), by_(by) {}
  ActionResult run(FrameDriver&) override {
    settle_background_work();
    const auto it = noted().find(key_);
    // A missing note is a mistake in the script, so it gets its own message instead of counting
    // from 0.
    if (it == noted().end())
      return "setting \"" + key_ + "\" was never noted; add 'note setting " + key_ +
             "' earlier in the script";
    const long actual = settings::get_int(key_, 0);
    // The rise must match exactly: from a noted 3, +2 passes at 5 and fails at 6. A key that is
    // still unset fails even for +0.
    if (!settings::has_key(key_) || actual - it->second != by_)
      return "expected setting \"" + key_ + "\" to rise by " + std::to_string(by_) + " from " +
             std::to_string(it->second) + ", it is " + std::to_string(actual);
    return std::nullopt;
  }

 private:
  std::string key_;
  long by_;
};

}  // namespace

// Registers each command with a parser that returns either an action or a parse error. The words a
// parser gets are those after the command, so "wait 2" arrives as one argument.
void add_core_verbs(VerbTable& verbs) {
  verbs.add("note setting",
            [](const std::vector<std::string>& args)
                -> std::variant<std::unique_ptr<Action>, ParseError> {
              if (args.empty() || args.size() > 2)
                return ParseError{"expected: note setting KEY [VALUE IF UNSET]"};
              long fallback = 0;
              if (args.size() == 2) {
                auto v = parse_integer(args[1]);
                // Settings are read back as int, so a number outside 32 bits is refused here,
                // while the script is read.
                if (!v || *v < INT32_MIN || *v > INT32_MAX)
                  return ParseError{"'" + args[1] + "' is not a 32-bit integer"};
                fallback = *v;
              }
              return std::make_unique<NoteSettingAction>(args[0], fallback);
            });
  verbs.add("wait",
            [](const std::vector<std::string>& args)
                -> std::variant<std::unique_ptr<Action>, ParseError> {
              if (args.size() != 1) return ParseError{"expected: wait SECONDS"};
              auto s = parse_seconds(args[0]);
              if (!s) return ParseError{"'" + args[0] + "' is not a number of seconds (0 or more)"};
              return std::make_unique<WaitAction>(*s);
            });
  verbs.add("frames",
            [](const std::vector<std::string>& args)
                -> std::variant<std::unique_ptr<Action>, ParseError> {
              if (args.size() != 1) return ParseError{"expected: frames COUNT"};
              auto n = parse_integer(args[0]);
              if (!n || *n < 0)
                return ParseError{"'" + args[0] + "' is not a frame count (0 or more)"};
              return std::make_unique<FramesAction>(*n);
            });
  verbs.add("expect setting",
            [](const std::vector<std::string>& args)
                -> std::variant<std::unique_ptr<Action>, ParseError> {
              if (args.size() != 2)
                return ParseError{"expected: expect setting KEY VALUE, or KEY +N"};
              // A leading plus selects the relative form: "+5" means five more than the noted
              // value, "5" means exactly 5. A lone "+" is too short for this branch and goes on to
              // the integer check below.
              if (args[1].size() > 1 && args[1][0] == '+') {
                auto by = parse_integer(args[1].substr(1));
                if (!by || *by > INT32_MAX)
                  return ParseError{"'" + args[1] + "' is not a rise (+N)"};
                return std::make_unique<ExpectSettingRiseAction>(args[0], *by);
              }
              auto v = parse_integer(args[1]);
              if (!v || *v < INT32_MIN || *v > INT32_MAX)
                return ParseError{"'" + args[1] + "' is not a 32-bit integer"};
              return std::make_unique<ExpectSettingAction>(args[0], *v);
            });
}

}  // namespace salon::app
