#include "platform/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/background_jobs.h"
#include "engine/core/services.h"
#include "engine/files/atomic_write.h"
#include "engine/files/save_problems.h"
#include "engine/settings/settings_store.h"
#include "engine/text/utf8.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

using engine::SettingsStore;
using test::TempDir;

std::vector<std::string> entries_of(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Settings : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "settings.json"; }
  std::filesystem::path aside() const { return dir_ / "settings.json.corrupt"; }

  TempDir dir_;
};

TEST_F(Settings, ValuesSurviveANewStoreWithExactKeys) {
  // Keys are exact strings of any characters; the values span the whole 32-bit range.
  const std::vector<std::pair<std::string, int>> stored = {
      {"Level", 7},
      {"levelFurniture Chair (1)", INT_MIN},
      {"money", INT_MAX},
      {"", -1},
      {"quote\" back\\slash\nnew line\ttab", 0},
      {std::string("nul\0inside", 10), 42},
      {"Fellgr\xC3\xB6\xC3\x9F"
       "e \xE2\x9C\x82 \xF0\x9F\x90\xA9",
       12345},
      {"level", 3},  // differs from "Level" only in case
  };
  {
    SettingsStore store(file());
    for (const auto& [key, value] : stored) store.set_int(key, value);
    EXPECT_TRUE(store.dirty());
    store.flush();
    EXPECT_FALSE(store.dirty());
  }
  test::LogCapture log;
  SettingsStore reloaded(file());
  for (const auto& [key, value] : stored) {
    EXPECT_TRUE(reloaded.has_key(key)) << key;
    EXPECT_EQ(reloaded.get_int(key, 99), value) << key;
  }
  EXPECT_FALSE(reloaded.has_key("nul"));
  EXPECT_EQ(reloaded.get_int("absent", 99), 99);
  EXPECT_EQ(log.size(), 0u);
  // The file itself is the documented form: one JSON object from key to integer.
  const auto json = nlohmann::json::parse(test::read_text(file()));
  ASSERT_TRUE(json.is_object());
  EXPECT_EQ(json.size(), stored.size());
  EXPECT_EQ(json["money"], INT_MAX);
}

TEST_F(Settings, MissingFileMeansDefaultsAndNothingIsWrittenUntilAChange) {
  test::LogCapture log;
  SettingsStore store(file());
  EXPECT_FALSE(store.has_key("Level"));
  EXPECT_EQ(store.get_int("Level", 2), 2);
  store.flush();
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(Settings, SettingTheSameValueDoesNotRewrite) {
  test::write_text(file(), R"({"Level": 4})");
  SettingsStore store(file());
  // Changed behind the store's back: an unneeded write would overwrite this.
  test::write_text(file(), "marker");
  store.set_int("Level", 4);
  EXPECT_FALSE(store.dirty());
  store.flush();
  EXPECT_EQ(test::read_text(file()), "marker");

  store.set_int("Level", 5);
  EXPECT_TRUE(store.dirty());
  store.flush();
  EXPECT_EQ(nlohmann::json::parse(test::read_text(file())), nlohmann::json({{"Level", 5}}));
}

TEST_F(Settings, BoundaryValuesAreValid) {
  test::write_text(file(), R"({"low": -2147483648, "high": 2147483647, "zero": 0})");
  test::LogCapture log;
  SettingsStore store(file());
  EXPECT_EQ(store.get_int("low", 0), INT_MIN);
  EXPECT_EQ(store.get_int("high", 0), INT_MAX);
  EXPECT_TRUE(store.has_key("zero"));
  EXPECT_EQ(log.size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(aside()));
}

struct CorruptCase {
  const char* name;
  std::string content;
  const char* reason;  // part of the console message
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }

class CorruptSettings : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptSettings, AreKeptAsideReportedOnceAndDefaultsUsed) {
  const CorruptCase& c = GetParam();
  TempDir dir;
  const auto file = dir / "settings.json";
  const auto older = dir / "settings.json.corrupt";
  const auto aside = dir / "settings.json.corrupt.1";
  test::write_text(older, "an older corrupt file");
  test::write_text(file, c.content);
  test::LogCapture log;
  {
    SettingsStore store(file);
    EXPECT_FALSE(store.has_key("a"));
    EXPECT_EQ(store.get_int("a", 77), 77);
    EXPECT_FALSE(store.dirty());

    ASSERT_EQ(log.size(), 1u);
    const std::string& text = log.messages()[0].text;
    EXPECT_EQ(log.messages()[0].level, log::Level::Warning);
    EXPECT_NE(text.find(c.reason), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find(aside.string()), std::string::npos) << text.substr(0, 400);
    // The message quotes an excerpt, never a whole value however large.
    EXPECT_LT(text.size(), 600u) << text.substr(0, 400);
    // Nothing stored is lost: the bytes are kept aside exactly, next to the older copy.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(test::read_text(aside) == c.content);
    EXPECT_EQ(test::read_text(older), "an older corrupt file");

    // The game goes on and saves normally; the kept copies stay untouched.
    store.set_int("a", 1);
    store.flush();
  }
  EXPECT_EQ(SettingsStore(file).get_int("a", 0), 1);
  EXPECT_TRUE(test::read_text(aside) == c.content);
  EXPECT_EQ(log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptSettings,
    ::testing::Values(
        CorruptCase{"Empty", "", "empty"}, CorruptCase{"NotJson", "Level=3", "not valid JSON"},
        CorruptCase{"TruncatedInTheFirstKey", R"({"a)", "not valid JSON"},
        CorruptCase{"GarbageBeforeAnyEntry", R"({ x "a": 1})", "not valid JSON"},
        CorruptCase{"InvalidUtf8", "{\"\xC3\x28\": 1}", "not valid JSON"},
        CorruptCase{"Array", "[1, 2]", "not hold a JSON object"},
        CorruptCase{"Number", "42", "not hold a JSON object"},
        // Numbers beyond a double are a range error of the parser, not a parse error.
        CorruptCase{"HugeExponent", R"({"Level": 1e999})", "not valid JSON"},
        CorruptCase{"HugeNegativeExponent", R"({"Level": -1e999})", "not valid JSON"},
        CorruptCase{"JustPastDouble", R"({"Level": 1e309})", "not valid JSON"},
        // Deep nesting: quoting the value must not recurse once per level.
        CorruptCase{"DeepArrays", std::string(100'000, '['), "not valid JSON"},
        CorruptCase{"DeepClosedArrays", std::string(100'000, '[') + std::string(100'000, ']'),
                    "not hold a JSON object"},
        CorruptCase{"DeepObjects",
                    [] {
                      std::string text;
                      for (int i = 0; i < 100'000; ++i) text += "{\"a\":";
                      text += "1";
                      text += std::string(100'000, '}');
                      return text;
                    }(),
                    "\"a\" = {\"a\":{\"a\":"},
        CorruptCase{"LongString", "{\"a\": \"" + std::string(1'000'000, 'x') + "\"}",
                    "\"a\" = \"xxxx"},
        CorruptCase{"LongKey", "{\"" + std::string(1'000'000, 'k') + "\": true}", "kk\"..."},
        CorruptCase{"Fraction", R"({"a": 1.5})", "\"a\" = 1.5"},
        CorruptCase{"WholeFloat", R"({"a": 3.0})", "not 32-bit integers"},
        CorruptCase{"String", R"({"a": "1"})", "\"a\" = \"1\""},
        CorruptCase{"Boolean", R"({"a": true})", "not 32-bit integers"},
        CorruptCase{"Null", R"({"a": null})", "not 32-bit integers"},
        CorruptCase{"Nested", R"({"a": {"b": 1}})", "\"a\" = {\"b\":1}"},
        CorruptCase{"BelowInt32", R"({"a": -2147483649})", "not 32-bit integers"},
        CorruptCase{"HugeInteger", R"({"a": 123456789012345678901234567890})",
                    "not 32-bit integers"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, APartlyBadFileKeepsItsGoodEntriesAndNamesTheDropped) {
  const std::string content =
      R"({"Level": "x", "money": 777, "big": 2147483648, "SavedPictureCount": 4})";
  test::write_text(file(), content);
  test::LogCapture log;
  {
    SettingsStore store(file());
    EXPECT_EQ(store.get_int("money", 0), 777);
    EXPECT_EQ(store.get_int("SavedPictureCount", 0), 4);
    EXPECT_FALSE(store.has_key("Level"));
    EXPECT_FALSE(store.has_key("big"));
    ASSERT_EQ(log.size(), 1u);
    const std::string& text = log.messages()[0].text;
    EXPECT_NE(text.find("\"Level\" = \"x\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"big\" = 2147483648"), std::string::npos) << text;
    EXPECT_EQ(text.find("money"), std::string::npos) << text;
    EXPECT_NE(text.find("kept its 2 valid entries"), std::string::npos) << text;
    EXPECT_EQ(test::read_text(aside()), content);
    // The kept entries are saved again at once, in place of the file set aside.
    EXPECT_TRUE(store.dirty());
    store.flush();
  }
  EXPECT_EQ(nlohmann::json::parse(test::read_text(file())),
            nlohmann::json({{"money", 777}, {"SavedPictureCount", 4}}));
}

TEST_F(Settings, OneGoodEntryIsKeptAndTheMessageSaysSo) {
  test::write_text(file(), R"({"Level": null, "money": 5})");
  test::LogCapture log;
  SettingsStore store(file());
  EXPECT_EQ(store.get_int("money", 0), 5);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log.messages()[0].text.find("kept its one valid entry"), std::string::npos)
      << log.messages()[0].text;
}

struct DamagedCase {
  const char* name;
  std::string content;
  std::map<std::string, int> kept;  // what is read before the damage
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedSettings : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSettings, KeepTheCompleteEntriesBeforeTheDamageAndNameThem) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const auto file = dir / "settings.json";
  test::write_text(file, c.content);
  test::LogCapture log;
  {
    SettingsStore store(file);
    for (const auto& [key, value] : c.kept) EXPECT_EQ(store.get_int(key, -99), value) << key;
    for (const char* other : {"Level", "SavedPictureCount", "money", "a", "b", "c"}) {
      if (!c.kept.contains(other)) {
        EXPECT_FALSE(store.has_key(other)) << other;
      }
    }
    ASSERT_EQ(log.size(), 1u);
    const std::string& text = log.messages()[0].text;
    EXPECT_NE(text.find("not valid JSON"), std::string::npos) << text;
    for (const auto& [key, value] : c.kept)
      EXPECT_NE(text.find("\"" + key + "\""), std::string::npos) << text;
    // The damaged file goes aside whole, for the player or for us.
    EXPECT_TRUE(test::read_text(dir / "settings.json.corrupt") == c.content);
    EXPECT_TRUE(store.dirty());
    store.flush();
  }
  nlohmann::json expected = nlohmann::json::object();
  for (const auto& [key, value] : c.kept) expected[key] = value;
  EXPECT_EQ(nlohmann::json::parse(test::read_text(file)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(
        DamagedCase{"TruncatedWithoutTheClosingBrace",
                    R"({"Level":3,"SavedPictureCount":12,"money":800)",
                    {{"Level", 3}, {"SavedPictureCount", 12}, {"money", 800}}},
        DamagedCase{"TruncatedInAKey", R"({"a": 1, "b)", {{"a", 1}}},
        DamagedCase{"TruncatedAfterAComma",
                    "{\"Level\": 3,\n  \"money\": 800,\n",
                    {{"Level", 3}, {"money", 800}}},
        DamagedCase{"TrailingGarbage", R"({"a": 1} x)", {{"a", 1}}},
        DamagedCase{"TwoObjects", R"({"a": 1}{"b": 2})", {{"a", 1}}},
        DamagedCase{"InvalidUtf8InALaterKey",
                    "{\"Level\":3,\"money\":800,\"\xC3\x28\":1,\"c\":2}",
                    {{"Level", 3}, {"money", 800}}},
        // A nested entry before the damage is whole but no integer; what follows it counts.
        DamagedCase{"NestedEntryFirst",
                    R"({"a": {"b": [1, 2]}, "Level": 3, "money": 8, x)",
                    {{"Level", 3}, {"money", 8}}},
        DamagedCase{"DamageInAValue", R"({"Level": 3, "money": 8x00, "c": 1})", {{"Level", 3}}},
        DamagedCase{"OutOfRangeNumber", R"({"Level": 3, "money": 1e999, "c": 1})", {{"Level", 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, AFileFarLargerThanSettingsIsSetAsideUnread) {
  // Valid JSON, padded past the bound: the size alone decides, before any byte is read.
  std::string content = R"({"Level": 3})";
  content += std::string(SettingsStore::kMaxFileBytes, ' ');
  test::write_text(file(), content);
  test::LogCapture log;
  SettingsStore store(file());
  EXPECT_FALSE(store.has_key("Level"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log.messages()[0].text.find("larger than"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(std::filesystem::file_size(aside()), content.size());
  EXPECT_FALSE(store.saving_off());

  // Just under the bound is read as usual.
  test::write_text(
      file(), std::string(R"({"Level": 4})") + std::string(SettingsStore::kMaxFileBytes - 12, ' '));
  EXPECT_EQ(SettingsStore(file()).get_int("Level", 0), 4);
}

TEST_F(Settings, MessagesShowInvalidBytesEscapedNeverRaw) {
  test::write_text(file(), "{\"Level\": 3, \"bad\xC3\x28\xFF\x01key\": 1}");
  test::LogCapture log;
  SettingsStore store(file());
  ASSERT_EQ(log.size(), 1u);
  const std::string& text = log.messages()[0].text;
  EXPECT_TRUE(engine::is_valid_utf8(text)) << text;
  EXPECT_EQ(text.find('\x01'), std::string::npos);
  EXPECT_NE(text.find("\\xC3"), std::string::npos) << text;
  EXPECT_EQ(engine::printable("caf\xC3\xA9 \xE2\x9C\x82 \xC3\x28 \xF0\x9F\x90 \x7F\ttab"),
            "caf\xC3\xA9 \xE2\x9C\x82 \\xC3( \\xF0\\x9F\\x90 \\x7F\\x09tab");
}

TEST_F(Settings, EachCorruptionIsKeptUnderItsOwnNumber) {
  test::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    test::write_text(file(), "broken " + std::to_string(i));
    SettingsStore store(file());
  }
  EXPECT_EQ(test::read_text(aside()), "broken 0");
  EXPECT_EQ(test::read_text(dir_ / "settings.json.corrupt.1"), "broken 1");
  EXPECT_EQ(test::read_text(dir_ / "settings.json.corrupt.2"), "broken 2");
  EXPECT_EQ(log.size(), 3u);
}

// What a settings file the store cannot read looks like from the inside: the read fails
// with the given error, whoever runs the test (mode 000 does not stop root).
engine::SettingsIo failing_read(int error) {
  engine::SettingsIo io;
  io.read = [error](const std::filesystem::path& path, std::size_t) {
    engine::ReadOutcome out;
    out.error = error;
    out.why = "cannot open " + path.string() + ": " + std::strerror(error);
    return out;
  };
  return io;
}

TEST_F(Settings, AnUnreadableFileIsLeftAsItIsAndNeverWrittenOver) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    engine::SettingsIo io;
  };
  const std::string progress = R"({"Level": 9, "money": 4000})";
  const std::vector<Case> cases = {
      {"directory",
       [](const std::filesystem::path& f) {
         std::filesystem::create_directory(f);
         test::write_text(f / "inside", "kept");
       },
       {}},
      {"pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, {}},
      {"no permission", [&](const std::filesystem::path& f) { test::write_text(f, progress); },
       failing_read(EACCES)},
      {"input/output error", [&](const std::filesystem::path& f) { test::write_text(f, progress); },
       failing_read(EIO)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir / "settings.json";
    c.make(path);
    const auto before = std::filesystem::status(path).type();
    engine::SaveProblems problems;
    test::LogCapture log;
    {
      SettingsStore store(path, c.io);
      store.report_to(&problems);
      EXPECT_TRUE(store.saving_off());
      EXPECT_EQ(store.get_int("Level", 2), 2);
      ASSERT_EQ(log.size(), 1u);
      const std::string& text = log.messages()[0].text;
      EXPECT_NE(text.find("cannot be read"), std::string::npos) << text;
      EXPECT_NE(text.find("not be saved"), std::string::npos) << text;
      EXPECT_EQ(text.find("corrupt"), std::string::npos) << text;
      ASSERT_EQ(problems.list().size(), 1u);
      EXPECT_EQ(problems.list()[0].kind, files::SaveKind::settings);

      // Play goes on in memory; nothing reaches the disk, however often it is asked.
      store.set_int("Level", 3);
      store.flush();
      store.flush_when_due(100.0);
      EXPECT_EQ(store.unsaved(), "\"Level\" = 3");
    }
    // The exit says what was not stored.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log.messages()[1].text.find("\"Level\" = 3"), std::string::npos)
        << log.messages()[1].text;
    EXPECT_EQ(std::filesystem::status(path).type(), before);
    if (std::filesystem::is_regular_file(path)) {
      EXPECT_EQ(test::read_text(path), progress);
    }
    if (std::filesystem::is_directory(path)) {
      EXPECT_EQ(test::read_text(path / "inside"), "kept");
    }
    EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"settings.json"});
  }
}

TEST_F(Settings, FailedWritesAreReportedOncePerStreakAndRetried) {
  // The directory appears and disappears, so saving fails and recovers whatever the user.
  const auto sub = dir_ / "sub";
  const auto path = sub / "settings.json";
  test::LogCapture log;
  SettingsStore store(path);
  store.set_int("money", 10);
  for (int frame = 0; frame < 5; ++frame) store.flush();
  EXPECT_TRUE(store.dirty());
  ASSERT_EQ(log.problems(), 1u);
  EXPECT_EQ(log.messages()[0].level, log::Level::Error);
  EXPECT_NE(log.messages()[0].text.find("sub"), std::string::npos) << log.messages()[0].text;

  store.set_int("money", 20);
  std::filesystem::create_directory(sub);
  store.flush();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(SettingsStore(path).get_int("money", 0), 20);

  // A new streak is reported again.
  std::filesystem::remove_all(sub);
  store.set_int("money", 30);
  store.flush();
  store.flush();
  EXPECT_EQ(log.problems(), 2u);
  EXPECT_TRUE(store.dirty());
}

TEST_F(Settings, AFullDiskIsRetriedWithABackOffAndTheExitSaysWhatWasLost) {
  // A disk that refuses every write until `full` goes false; each try is counted.
  auto full = std::make_shared<bool>(true);
  auto tries = std::make_shared<int>(0);
  engine::SettingsIo io;
  io.write = [full, tries](const std::filesystem::path& path, std::span<const std::uint8_t> b) {
    ++*tries;
    if (!*full) return engine::write_file_atomically(path, b);
    return engine::WriteOutcome{false, "cannot write: No space left on device", ENOSPC};
  };
  test::write_text(file(), R"({"money": 600})");
  engine::SaveProblems problems;
  test::LogCapture log;
  {
    SettingsStore store(file(), io);
    store.report_to(&problems);
    store.set_int("money", 1100);
    // Two minutes of frames at 60 a second: one try, then after 1, 2, 4, 8, 16, 30, 30 s.
    double now = 0.0;
    for (int frame = 0; frame < 120 * 60; ++frame, now += 1.0 / 60.0) store.flush_when_due(now);
    EXPECT_EQ(*tries, 8);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(log.problems(), 1u) << "one message for the streak, not one a try";
    ASSERT_EQ(problems.list().size(), 1u);
    EXPECT_EQ(problems.list()[0].reason, "the disk is full");
    EXPECT_EQ(test::read_text(file()), R"({"money": 600})") << "the old file stays whole";

    // The exit's last try goes whatever the wait, and fails too.
    store.flush();
    EXPECT_EQ(*tries, 9);
    EXPECT_EQ(store.unsaved(), "\"money\" = 1100");

    // Room again: the next due try saves, the notice goes and the wait starts over at 1 s.
    *full = false;
    for (int frame = 0; frame < 31 * 60 && store.dirty(); ++frame, now += 1.0 / 60.0)
      store.flush_when_due(now);
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(problems.list().empty());
    EXPECT_EQ(store.unsaved(), "");
    EXPECT_EQ(SettingsStore(file()).get_int("money", 0), 1100);
    *full = true;
    store.set_int("money", 1600);
    const int before = *tries;
    for (int frame = 0; frame < 61; ++frame, now += 1.0 / 60.0) store.flush_when_due(now);
    EXPECT_EQ(*tries - before, 2) << "a new streak waits 1 s again";
  }
  // What the player earned and the disk never got is named at exit.
  const std::string& last = log.messages().back().text;
  EXPECT_EQ(log.messages().back().level, log::Level::Error);
  EXPECT_NE(last.find("\"money\" = 1600"), std::string::npos) << last;
  EXPECT_NE(last.find("not saved"), std::string::npos) << last;
}

TEST_F(Settings, WritesOnTheWorkerGoOneAtATimeAndFailuresComeBackToBeRetried) {
  engine::BackgroundJobs jobs;
  const auto sub = dir_ / "sub";
  const auto path = sub / "settings.json";
  std::filesystem::create_directory(sub);
  test::LogCapture log;
  SettingsStore store(path);
  store.write_on(&jobs);

  store.set_int("money", 10);
  store.flush();
  EXPECT_TRUE(store.writing());
  EXPECT_FALSE(store.dirty());
  // A change while that write is out waits for it, then goes with the next flush.
  store.set_int("money", 20);
  store.flush();
  EXPECT_TRUE(store.dirty());
  jobs.drain();
  EXPECT_FALSE(store.writing());
  EXPECT_EQ(SettingsStore(path).get_int("money", 0), 10);
  store.flush();
  jobs.drain();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(SettingsStore(path).get_int("money", 0), 20);

  // A failed write is reported once and the changes are kept for the next try.
  std::filesystem::remove_all(sub);
  store.set_int("money", 30);
  for (int frame = 0; frame < 3; ++frame) {
    store.flush();
    jobs.drain();
  }
  EXPECT_EQ(log.problems(), 1u);
  EXPECT_TRUE(store.dirty());
  std::filesystem::create_directory(sub);
  store.flush();
  jobs.drain();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(SettingsStore(path).get_int("money", 0), 30);
}

TEST_F(Settings, ReadOnlyDirectoryFailsWithoutLosingTheOldFile) {
  {
    SettingsStore store(file());
    store.set_int("Level", 3);
  }  // the destructor saves what the owner did not flush
  auto read_only = std::make_unique<test::ReadOnlyDirectory>(dir_.path());
  if (!read_only->held()) GTEST_SKIP() << read_only->why();
  test::LogCapture log;
  SettingsStore store(file());
  store.set_int("Level", 4);
  store.flush();
  store.flush();
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(log.problems(), 1u);
  read_only.reset();
  EXPECT_EQ(SettingsStore(file()).get_int("Level", 0), 3);
  store.flush();
  EXPECT_EQ(SettingsStore(file()).get_int("Level", 0), 4);
}

// The content the crash test writes at generation g: it grows (up to 600 keys, about 15 kB)
// and every value changes each time, so a torn or mixed write cannot pass for a whole state.
nlohmann::json crash_state(int g) {
  nlohmann::json state = nlohmann::json::object();
  state["generation"] = g;
  for (int i = 0; i < std::min(g, 600); ++i) state["key " + std::to_string(i)] = g * 1000 + i;
  return state;
}

[[noreturn]] void rewrite_forever(const std::filesystem::path& file) {
  SettingsStore store(file);
  for (int g = store.get_int("generation", 0) + 1;; ++g) {
    const nlohmann::json state = crash_state(g);
    for (const auto& [key, value] : state.items()) store.set_int(key, value.get<int>());
    store.flush();
  }
}

// The generation the file holds, checking that it is exactly that whole state; 0 when there
// is no file yet, -1 (with a failure recorded) when it is broken or mixed.
int checked_generation(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return 0;
  const auto json = nlohmann::json::parse(test::read_text(file), nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("generation") ||
      !json["generation"].is_number_integer()) {
    ADD_FAILURE() << "broken settings file: " << test::read_text(file).substr(0, 200);
    return -1;
  }
  const int generation = json["generation"].get<int>();
  if (json != crash_state(generation)) {
    ADD_FAILURE() << "mixed content at generation " << generation;
    return -1;
  }
  return generation;
}

// Kills and reaps the writer however the test leaves its scope.
class ChildWriter {
 public:
  explicit ChildWriter(const std::filesystem::path& file) : pid_(::fork()) {
    if (pid_ == 0) rewrite_forever(file);
  }
  ChildWriter(const ChildWriter&) = delete;
  ChildWriter& operator=(const ChildWriter&) = delete;
  ~ChildWriter() { (void)kill(); }

  [[nodiscard]] bool started() const { return pid_ > 0; }
  // SIGKILL and reap; true when the child died of it rather than stopping on its own.
  [[nodiscard]] bool kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_;
};

TEST_F(Settings, AKilledWriterLeavesTheOldStateOrTheNewNeverABrokenFile) {
  int last_generation = 0;
  for (int kill = 0; kill < 60; ++kill) {
    ChildWriter writer(file());
    ASSERT_TRUE(writer.started());
    // Let the writer get going (reading along: a reader must only ever see whole states), so
    // every kill lands while it is rewriting the file.
    int seen = last_generation;
    for (int poll = 0; poll < 20000 && seen <= last_generation; ++poll) {
      const timespec pause{0, 100'000};
      ::nanosleep(&pause, nullptr);
      seen = checked_generation(file());
      ASSERT_GE(seen, last_generation) << "an older state came back";
    }
    ASSERT_GT(seen, last_generation) << "the writer made no progress within 2 s";
    // Then kill at moments spread over 0 ... 3 ms, out of step with the write cycle.
    const timespec delay{0, (kill * 370'000L) % 3'000'000L};
    ::nanosleep(&delay, nullptr);
    ASSERT_TRUE(writer.kill()) << "the writer stopped on its own";

    const int generation = checked_generation(file());
    ASSERT_GE(generation, seen) << "after kill " << kill;
    last_generation = generation;
    ASSERT_FALSE(std::filesystem::exists(aside())) << "a state was judged corrupt";
  }
  // Writers killed mid-write leave temporaries behind; start-up clears them.
  (void)engine::remove_stale_temporaries(dir_.path());
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename(), "settings.json");
  }
}

class SettingsApi : public ::testing::Test {
 protected:
  void TearDown() override { engine::services() = {}; }
  TempDir dir_;
};

TEST_F(SettingsApi, FreeFunctionsUseTheEnginesStore) {
  SettingsStore store(dir_ / "settings.json");
  engine::services().settings = &store;
  EXPECT_FALSE(settings::has_key("SavedPictureCount"));
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 0);
  settings::set_int("SavedPictureCount", 3);
  EXPECT_TRUE(settings::has_key("SavedPictureCount"));
  EXPECT_EQ(store.get_int("SavedPictureCount", 0), 3);
  EXPECT_TRUE(store.dirty());
}

using SettingsApiDeathTest = SettingsApi;

TEST_F(SettingsApiDeathTest, NoEngineAndBadKeysAssert) {
  EXPECT_DEATH((void)settings::get_int("Level", 2), "create an Engine first");
  EXPECT_DEATH(settings::set_int("Level", 2), "create an Engine first");
  SettingsStore store(dir_ / "settings.json");
  EXPECT_DEATH(store.set_int("bad \xC3\x28 key", 1), "valid UTF-8");
  EXPECT_DEATH(store.set_int("surrogate \xED\xA0\x80", 1), "valid UTF-8");
  EXPECT_DEATH(store.set_int("overlong \xC0\xAF", 1), "valid UTF-8");
}

}  // namespace
}  // namespace salon
