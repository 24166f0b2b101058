#include "platform/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/background_jobs.h"
#include "engine/core/services.h"
#include "engine/files/atomic_write.h"
#include "engine/settings/settings_store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

using engine::SettingsStore;
using test::TempDir;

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
        CorruptCase{"Truncated", R"({"a": 1, "b)", "not valid JSON"},
        CorruptCase{"TrailingGarbage", R"({"a": 1} x)", "not valid JSON"},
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

TEST_F(Settings, UnreadableFileIsReportedAndKeptAside) {
  // A directory under the name cannot be read as a file (this holds even as root).
  std::filesystem::create_directory(file());
  test::write_text(file() / "inside", "kept");
  test::LogCapture log;
  SettingsStore store(file());
  EXPECT_EQ(store.get_int("Level", 2), 2);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log.messages()[0].text.find("cannot be read"), std::string::npos);
  EXPECT_EQ(test::read_text(aside() / "inside"), "kept");
  store.set_int("Level", 3);
  store.flush();
  EXPECT_EQ(SettingsStore(file()).get_int("Level", 0), 3);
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
