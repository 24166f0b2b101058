/*
 * Turns script text into a list of actions and runs them in order. load_script reads the file and
 * hands its text to parse_script, which splits each line into words, finds the verb in the table
 * and lets that verb's parser build the action. The first bad line ends parsing, and the first
 * failed action ends run_script. Both report the line number, counted from 1 with blank and
 * comment lines included.
 */
#include "app/script/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/decimal.h"
#include "engine/files/read_file.h"

namespace salon::app {

// The pointer leads into the map and stays valid while other verbs are added, since std::map does
// not move its entries.
const VerbParser* VerbTable::find(const std::string& verb) const {
  auto it = verbs_.find(verb);
  return it == verbs_.end() ? nullptr : &it->second;
}

std::variant<std::vector<std::string>, ParseError> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A '#' within quotes is not seen here, because the quoted branch jumps straight to the
    // closing quote.
    if (c == '#') break;
    // '\r' counts as a space because getline leaves it at the end of lines from a CRLF file.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (c == '"') {
      const auto close = line.find('"', i + 1);
      if (close == std::string::npos) return ParseError{"a quote is not closed"};
      // There are no escapes, and "" gives an empty word, so a verb can receive one.
      word = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      // A quote inside a bare word is an ordinary character: a"b is one word, while "a"b is two.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#')
        word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string excerpt(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  // The dots count towards the limit: at max 40, a text of 50 characters keeps 37 and gains "...".
  std::string cut(text.substr(0, max > 3 ? max - 3 : 0));
  cut += "...";
  return cut;
}

namespace {

// No word of a script needs more (a path is at most 4096 bytes).
constexpr std::size_t kMaxWordChars = 4096;
// A console message quotes the words it names; this keeps any of them short.
constexpr std::size_t kMaxMessageChars = 300;

// Needs at least one word; parse_script has skipped empty lines by then.
std::string line_head(const std::vector<std::string>& words) {
  return excerpt(words.size() >= 2 && (words[0] == "expect" || words[0] == "until")
                     ? words[0] + " " + words[1]
                     : words[0]);
}

}  // namespace

std::variant<Script, ParseError> parse_script(const std::string& text, const VerbTable& verbs) {
  Script script;
  // Editors on some systems start a UTF-8 file with a byte order mark; it is no word.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size())
                                                         : text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto split = split_words(line);
    if (auto* error = std::get_if<ParseError>(&split)) {
      return ParseError{"script line " + std::to_string(number) + ": " + error->message};
    }
    auto& words = std::get<std::vector<std::string>>(split);
    if (words.empty()) continue;
    for (const std::string& word : words) {
      if (word.size() > kMaxWordChars) {
        return ParseError{"script line " + std::to_string(number) + ": a word of " +
                          std::to_string(word.size()) + " characters is too long ('" +
                          excerpt(word, 40) + "')"};
      }
    }
    // Two-word verbs ("expect state", "until state") come before one-word ones.
    std::string verb = words[0];
    std::size_t first_arg = 1;
    const VerbParser* parser = nullptr;
    if (words.size() >= 2) {
      // `until state Idle 5` matches "until state" and passes {Idle, 5}. For `click Dog` there is
      // no verb "click Dog", so the one-word lookup below finds "click" and passes {Dog}.
      parser = verbs.find(words[0] + " " + words[1]);
      if (parser) {
        verb = words[0] + " " + words[1];
        first_arg = 2;
      }
    }
    if (!parser) parser = verbs.find(words[0]);
    if (!parser)
      return ParseError{"script line " + std::to_string(number) + ": unknown action '" +
                        line_head(words) + "'"};
    std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(first_arg),
                                  words.end());
    auto parsed = (*parser)(args);
    if (auto* error = std::get_if<ParseError>(&parsed)) {
      // Verb parsers quote the words they refuse, which may be up to kMaxWordChars long, so the
      // whole message is cut here.
      return ParseError{
          excerpt("script line " + std::to_string(number) + ": " + verb + ": " + error->message,
                  kMaxMessageChars)};
    }
    script.lines.push_back(
        ScriptLine{number, line, std::move(std::get<std::unique_ptr<Action>>(parsed))});
  }
  return script;
}

std::variant<Script, ParseError> load_script(const std::filesystem::path& file,
                                             const VerbTable& verbs) {
  // A directory, a pipe or a device is refused before it can block or fill memory.
  const engine::ReadOutcome read = engine::read_file(file, kMaxScriptBytes);
  if (!read.bytes) return ParseError{"cannot read script file: " + excerpt(read.why, 600)};
  return parse_script(std::string(read.bytes->begin(), read.bytes->end()), verbs);
}

std::optional<std::string> run_script(Script& script, FrameDriver& driver) {
  for (auto& line : script.lines) {
    // Asked before each line, since scene_started speaks of the current scene and an earlier line
    // may have led to a new one.
    while (line.action->waits_for_scene() && !driver.scene_started()) {
      if (!driver.frame()) {
        return "script line " + std::to_string(line.number) + ": " + driver.stop_reason();
      }
    }
    if (auto failure = line.action->run(driver)) {
      return "script line " + std::to_string(line.number) + ": " + *failure;
    }
  }
  return std::nullopt;
}

std::optional<double> parse_seconds(const std::string& word) {
  const auto value = engine::parse_decimal(word);
  // The isfinite test also stops NaN, which would pass `< 0` as not negative. Zero is accepted.
  if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
  return value;
}

std::optional<long> parse_integer(const std::string& word) {
  long value = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that does not fit, so "12px" leaves ptr short of the
  // end and is refused. A number too large for long sets ec.
  if (ec != std::errc{} || ptr != word.data() + word.size() || word.empty()) return std::nullopt;
  return value;
}

}  // namespace salon::app
