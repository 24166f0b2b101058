#pragma once
// Scripted runs: one action per line, '#' starts a comment. The whole script is parsed before
// it runs, so a bad line is reported before anything plays.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

union SDL_Event;

namespace salon::app {

// What an action drives: the frames of the running game.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Runs one frame; false once the run must stop (time is up, window closed).
  virtual bool frame() = 0;
  // Seconds the run has covered: game time, plus the frames' time while the game clock was
  // held (paused, in the background), so a wait ends on a paused game too.
  [[nodiscard]] virtual float clock() const = 0;
  // Hands a platform event (a key, the app leaving the screen) to the game as if the
  // platform had sent it; false where this run takes none.
  virtual bool platform_event(const SDL_Event& /*event*/) { return false; }
  [[nodiscard]] virtual std::string stop_reason() const = 0;
  // Whether the current scene has run its first frame; actions wait for it, so none acts on
  // a scene whose start-up has not run.
  [[nodiscard]] virtual bool scene_started() const { return true; }
  // One frame of the given length, for a replay that must repeat each frame as it was.
  // Drivers whose frames are not theirs to time run a plain frame.
  virtual bool frame_of(double /*seconds*/) { return frame(); }
  // The game's screen becomes this size, as when a window was resized.
  virtual void resize_screen(int /*width*/, int /*height*/) {}
};

// The outcome of one action: empty when it held, else why it failed.
using ActionResult = std::optional<std::string>;

class Action {
 public:
  virtual ~Action() = default;
  virtual ActionResult run(FrameDriver& driver) = 0;
  // Most actions wait for a new scene's first frame. A replayed frame or event must not:
  // a frame the recording does not hold would put the replay out of step.
  [[nodiscard]] virtual bool waits_for_scene() const { return true; }
};

struct ParseError {
  std::string message;
};

// A verb turns the words after it into an action, or says what was wrong.
using VerbParser = std::function<std::variant<std::unique_ptr<Action>, ParseError>(
    const std::vector<std::string>& args)>;

class VerbTable {
 public:
  void add(std::string verb, VerbParser parser) { verbs_[std::move(verb)] = std::move(parser); }
  [[nodiscard]] const VerbParser* find(const std::string& verb) const;

 private:
  std::map<std::string, VerbParser> verbs_;
};

struct ScriptLine {
  int number = 0;
  std::string text;
  std::unique_ptr<Action> action;
};

struct Script {
  std::vector<ScriptLine> lines;
};

// Splits a line into words; double quotes keep spaces inside one word.
[[nodiscard]] std::variant<std::vector<std::string>, ParseError> split_words(
    const std::string& line);

[[nodiscard]] std::variant<Script, ParseError> parse_script(const std::string& text,
                                                            const VerbTable& verbs);
// Only a regular file of at most kMaxScriptBytes is read: room for a recorded session of about
// an hour of dragging (some 60 bytes a frame).
inline constexpr std::size_t kMaxScriptBytes = 16 << 20;
[[nodiscard]] std::variant<Script, ParseError> load_script(const std::filesystem::path& file,
                                                           const VerbTable& verbs);

// Runs every line, each once the scene has started; empty when all held, else
// "script line N: why".
[[nodiscard]] std::optional<std::string> run_script(Script& script, FrameDriver& driver);

// At most max characters of text, cut with "..." (for echoing a bad word or path).
[[nodiscard]] std::string excerpt(std::string_view text, std::size_t max = 60);

// Number parsing shared by the verbs.
[[nodiscard]] std::optional<double> parse_seconds(const std::string& word);
[[nodiscard]] std::optional<long> parse_integer(const std::string& word);

}  // namespace salon::app
