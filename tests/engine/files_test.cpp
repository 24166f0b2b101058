/*
 * Checks how the game's files reach the disk and come back, using real files in a temporary
 * directory for each test. The lower layer comes first: atomic replacement, numbered new files,
 * the data directory lock, output files and reading. The persistent file functions follow, which
 * find their directory through the shared engine services, and last the choice of that directory
 * from the command line and environment. Many tests look at the outcome and then at the directory
 * itself, since a failed write must leave the old content and no temporary behind.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/services.h"
#include "engine/files/atomic_write.h"
#include "engine/files/data_dir.h"
#include "engine/files/data_dir_lock.h"
#include "engine/files/output_file.h"
#include "engine/files/read_file.h"
#include "support/env_override.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

using engine::read_file;
using engine::write_file_atomically;
using test::TempDir;

// Lists hidden names as well, so a leftover temporary, whose name starts with a dot, shows up in a
// comparison. Directory iteration has no fixed order, hence the sort; expected lists must be
// sorted too.
std::vector<std::string> entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Copies by the view's length, so zero bytes within the text are kept.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(AtomicWrite, ReplacesContentExactlyAndLeavesNoTemporary) {
  TempDir dir;
  const auto file = dir / "data.bin";
  std::vector<std::uint8_t> big(1 << 20);
  // The factor 31 is odd, so the pattern runs through all 256 byte values before repeating: 7, 38,
  // 69 and so on, with index 8 giving 255 and index 9 wrapping to 30.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31 + 7);
  // Each write replaces the last: a shorter one must not keep the longer one's tail.
  const std::vector<std::vector<std::uint8_t>> contents = {
      bytes_of("first version, fairly long"), big, {0, 0, 255, 0}, {}, bytes_of("short")};
  // The empty content matters as well: reading it back must give an empty vector, not the absent
  // one that stands for a failed read.
  for (const auto& content : contents) {
    const engine::WriteOutcome outcome = write_file_atomically(file, content);
    ASSERT_TRUE(outcome.ok) << outcome.why;
    EXPECT_TRUE(outcome.why.empty());
    const engine::ReadOutcome read = read_file(file);
    ASSERT_TRUE(read.bytes) << read.why;
    EXPECT_EQ(*read.bytes, content);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"data.bin"});
  }
}

TEST(AtomicWrite, FailuresReturnFalseKeepTheOldStateAndRemoveTheTemporary) {
  TempDir dir;
  // Renaming a file over a directory fails after the temporary was written: it must go.
  std::filesystem::create_directory(dir / "taken");
  // A file inside shows that the directory was left alone, not removed and made again.
  test::write_text(dir / "taken" / "inside", "keep");
  engine::WriteOutcome outcome = write_file_atomically(dir / "taken", bytes_of("new"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.why.find("taken"), std::string::npos) << outcome.why;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
  EXPECT_EQ(test::read_text(dir / "taken" / "inside"), "keep");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"taken"});

  // The parent directory does not exist, and the write must fail rather than create it.
  outcome = write_file_atomically(dir / "missing" / "file", bytes_of("new"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.why.find("missing"), std::string::npos) << outcome.why;
}

TEST(AtomicWrite, ReadOnlyDirectoryIsRefusedAndTheOldFileKept) {
  TempDir dir;
  const auto locked = dir / "locked";
  std::filesystem::create_directory(locked);
  test::write_text(locked / "settings.json", "old");
  // The restriction may not take hold, for instance for a user whom permission bits do not bind;
  // then the test has nothing to show and is skipped.
  test::ReadOnlyDirectory read_only(locked);
  if (!read_only.held()) GTEST_SKIP() << read_only.why();
  // Only the directory is restricted here. Putting a temporary beside the file and renaming it
  // needs write permission on the directory, whatever the old file itself allows.
  EXPECT_FALSE(write_file_atomically(locked / "settings.json", bytes_of("new")).ok);
  EXPECT_EQ(test::read_text(locked / "settings.json"), "old");
  EXPECT_EQ(entries(locked), std::vector<std::string>{"settings.json"});
}

TEST(AtomicWrite, WhatIsNotARegularFileIsNeverReplaced) {
  TempDir dir;
  // A pipe, and links to a device node and to a directory: each stays what it was.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir / "device");
  std::filesystem::create_directory(dir / "folder");
  // The target is relative, so it is resolved from the directory that holds the link.
  std::filesystem::create_symlink("folder", dir / "to-folder");
  for (const char* name : {"pipe", "device", "to-folder"}) {
    // A plain rename would succeed over the pipe or over a link's own name and leave a regular
    // file there, so the refusal has to come from a check of the file type. The reason text tells
    // that check from some other failure.
    const engine::WriteOutcome outcome = write_file_atomically(dir / name, bytes_of("png"));
    EXPECT_FALSE(outcome.ok) << name;
    EXPECT_NE(outcome.why.find("not a regular file"), std::string::npos) << outcome.why;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "device"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{"device", "folder", "pipe", "to-folder"}));
}

TEST(AtomicWrite, ALinkIsWrittenThroughToItsTarget) {
  TempDir dir;
  std::filesystem::create_directory(dir / "elsewhere");
  test::write_text(dir / "elsewhere" / "real.json", "old");
  // Relative and absolute links, and a link to a link.
  std::filesystem::create_symlink("elsewhere/real.json", dir / "settings.json");
  // This makes a chain of two: second.json leads to settings.json, which leads to
  // elsewhere/real.json.
  std::filesystem::create_symlink(dir / "settings.json", dir / "second.json");
  // The rename has to land on the resolved target. Done on the name passed in, it would put a
  // regular file in place of the link and leave real.json old.
  ASSERT_TRUE(write_file_atomically(dir / "settings.json", bytes_of("new")).ok);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "settings.json"));
  EXPECT_EQ(test::read_text(dir / "elsewhere" / "real.json"), "new");
  ASSERT_TRUE(write_file_atomically(dir / "second.json", bytes_of("newer")).ok);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "second.json"));
  EXPECT_EQ(test::read_text(dir / "elsewhere" / "real.json"), "newer");
  EXPECT_EQ(entries(dir / "elsewhere"), std::vector<std::string>{"real.json"});
  // A link whose target does not exist yet makes the target.
  std::filesystem::create_symlink("elsewhere/later.json", dir / "later.json");
  ASSERT_TRUE(write_file_atomically(dir / "later.json", bytes_of("made")).ok);
  EXPECT_EQ(test::read_text(dir / "elsewhere" / "later.json"), "made");
  // A loop of links is refused.
  std::filesystem::create_symlink("loop-b", dir / "loop-a");
  // loop-a leads to loop-b and back again, so following the links never reaches a file; the
  // resolving must stop and report failure.
  std::filesystem::create_symlink("loop-a", dir / "loop-b");
  EXPECT_FALSE(write_file_atomically(dir / "loop-a", bytes_of("x")).ok);
}

TEST(AtomicWrite, StaleTemporariesOfDeadWritersAreRemoved) {
  TempDir dir;
  // Gives a process id that belonged to a real process and is now free: the child exits at once
  // and the parent waits for it.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  // The wait is needed, since an exited child keeps its process id until it is reaped and could
  // still pass for a living writer.
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  // The parent of the test process serves as a living writer other than the test itself.
  const std::string dead_pid = std::to_string(dead), live_pid = std::to_string(::getppid());
  // A temporary is named by a dot, the final file name, ".tmp.", the writer's process id, a dot
  // and a counter. The second name has a space and a counter of two digits.
  const std::vector<std::string> stale = {".settings.json.tmp." + dead_pid + ".0",
                                          ".3 pic.png.tmp." + dead_pid + ".12"};
  // Besides the living writer's temporary and two ordinary names, each remaining entry misses one
  // part of the pattern: the leading dot, a numeric process id, the counter's digits, or the
  // counter with its dot. A near match must not be deleted, as it may be a user's file.
  const std::vector<std::string> kept = {
      ".settings.json.tmp." + live_pid + ".0",  // its writer may still rename it
      "settings.json",
      ".hidden",
      "settings.json.tmp." + dead_pid + ".0",
      ".a.tmp.x.1",
      ".a.tmp." + dead_pid + ".",
      ".a.tmp." + dead_pid};
  for (const auto& name : stale) test::write_text(dir / name, "x");
  for (const auto& name : kept) test::write_text(dir / name, "x");
  // The result is the number of files removed, here 2.
  EXPECT_EQ(engine::remove_stale_temporaries(dir.path()), stale.size());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(dir.path()), expected);
}

// Handed to write_new_file as the function that turns a number into a name: 4 becomes "4 pic.png".
// The tests use it for the expected names too.
std::string photo_name(int n) { return std::to_string(n) + " pic.png"; }

// Both ways of putting a new file in place: the no-replace rename, and the hard link of
// systems without it.
class NewFile : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the way: true forces the hard link. The setting lives outside the fixture,
  // so TearDown must put it back or later tests would run with it.
  void SetUp() override { engine::place_new_files_by_link_only(GetParam()); }
  void TearDown() override { engine::place_new_files_by_link_only(false); }
  TempDir dir_;
};

TEST_P(NewFile, TakesTheNextFreeNumberAndNeverReplacesWhatIsThere) {
  // A photo of another program, and a directory, at the first two numbers.
  test::write_text(dir_ / "4 pic.png", "theirs");
  std::filesystem::create_directory(dir_ / "5 pic.png");
  const engine::NewFileOutcome out =
      engine::write_new_file(dir_.path(), 4, photo_name, bytes_of("ours"));
  ASSERT_TRUE(out.ok) << out.why;
  // The search starts at 4, finds 4 and 5 in use and writes at 6, so two names count as taken. A
  // directory occupies a number just as a file does.
  EXPECT_EQ(out.number, 6);
  EXPECT_EQ(out.taken, 2);
  EXPECT_EQ(test::read_text(dir_ / "4 pic.png"), "theirs");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "5 pic.png"));
  EXPECT_EQ(test::read_text(dir_ / "6 pic.png"), "ours");
  EXPECT_EQ(std::filesystem::hard_link_count(dir_ / "6 pic.png"), 1u) << "no second name left";
  EXPECT_EQ(entries(dir_.path()),
            (std::vector<std::string>{"4 pic.png", "5 pic.png", "6 pic.png"}));

  // A free first number is used as it is.
  const engine::NewFileOutcome next =
      engine::write_new_file(dir_.path(), 7, photo_name, bytes_of("next"));
  // The search begins at the number given, so the files at 4 to 6 neither matter nor count.
  EXPECT_EQ(next.number, 7);
  EXPECT_EQ(next.taken, 0);
}

TEST_P(NewFile, WhenEveryNumberTriedIsTakenNothingIsWrittenAndNothingLeft) {
  // Numbers 0, 1 and 2 are filled, and the limit of 3 passed below ends the search exactly there.
  // Number 3 is free but must not be tried.
  for (int n = 0; n < 3; ++n) test::write_text(dir_ / photo_name(n), "old " + std::to_string(n));
  const engine::NewFileOutcome out =
      engine::write_new_file(dir_.path(), 0, photo_name, bytes_of("new"), 3);
  EXPECT_FALSE(out.ok);
  EXPECT_FALSE(out.number);
  // The error code separates a directory full of taken names from the missing directory below,
  // which gives ENOENT.
  EXPECT_EQ(out.error, EEXIST);
  EXPECT_NE(out.why.find("taken"), std::string::npos) << out.why;
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(test::read_text(dir_ / photo_name(n)), "old " + std::to_string(n));
  EXPECT_EQ(entries(dir_.path()).size(), 3u) << "the temporary is gone";
  // A directory that is not there: a clear failure.
  const engine::NewFileOutcome missing =
      engine::write_new_file(dir_ / "gone", 0, photo_name, bytes_of("new"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, ENOENT);
}

// Runs each NewFile test twice, false as "Rename" and true as "Link"; both ways must give the same
// results.
INSTANTIATE_TEST_SUITE_P(Ways, NewFile, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Link" : "Rename"; });

// acquire returns either the lock, held for as long as the object lives, or a Refused with the
// owner's process id and a message. The test first meets a conflict within one process, then with
// a forked child that is killed.
TEST(DataDirLock, ASecondHolderIsRefusedWithTheFirstsPidAndTheLockDiesWithItsProcess) {
  TempDir dir;
  test::write_text(dir / "settings.json", "{}");
  {
    // The block ends this lock's life before the fork below. Were it still held, the child would
    // be refused and would report 'n'.
    auto first = engine::DataDirLock::acquire(dir.path());
    ASSERT_TRUE(std::holds_alternative<engine::DataDirLock>(first));
    // Another open of the lock file conflicts as another process's would.
    auto second = engine::DataDirLock::acquire(dir.path());
    // get_if gives null if the second acquire had succeeded, so the assertion must come before
    // refused is used.
    auto* refused = std::get_if<engine::DataDirLock::Refused>(&second);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->owner, ::getpid());
    EXPECT_NE(refused->message.find("process " + std::to_string(::getpid())), std::string::npos)
        << refused->message;
    EXPECT_NE(refused->message.find(dir.path().string()), std::string::npos);
    // The lock file holds the owner's process id as decimal text with a newline.
    EXPECT_EQ(test::read_text(dir / engine::DataDirLock::kFileName),
              std::to_string(::getpid()) + "\n");
  }
  // Released with its holder: a process killed while holding it leaves no lock behind.
  int ready[2];
  // The pipe orders the two processes: the parent must not try the lock before the child has taken
  // it.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The lock stays in scope while the child pauses, so the child holds it until it is killed.
    auto held = engine::DataDirLock::acquire(dir.path());
    const char byte = std::holds_alternative<engine::DataDirLock>(held) ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  // Blocks until the child has reported its result, 'y' for a lock held.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  auto while_held = engine::DataDirLock::acquire(dir.path());
  ASSERT_TRUE(std::holds_alternative<engine::DataDirLock::Refused>(while_held));
  EXPECT_EQ(std::get<engine::DataDirLock::Refused>(while_held).owner, child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // SIGKILL lets no destructor run, so the lock can only have gone with the process itself. The
  // waitpid above makes sure that the child has ended before this attempt.
  EXPECT_TRUE(
      std::holds_alternative<engine::DataDirLock>(engine::DataDirLock::acquire(dir.path())));
  EXPECT_EQ(test::read_text(dir / "settings.json"), "{}");
}

TEST(DataDirLock, AReadOnlyDirectoryStillPlaysAndAnExistingLockFileStillLocks) {
  TempDir dir;
  std::filesystem::create_directory(dir / "bare");
  std::filesystem::create_directory(dir / "with-lock");
  // An empty lock file, with no process id in it, is enough to lock on.
  test::write_text(dir / "with-lock" / engine::DataDirLock::kFileName, "");
  test::ReadOnlyDirectory bare(dir / "bare");
  test::ReadOnlyDirectory with_lock(dir / "with-lock");
  // Both directories must really be read-only, or the two halves of the test would not show what
  // they are for.
  if (!bare.held() || !with_lock.held()) GTEST_SKIP() << bare.why();
  test::LogCapture log;
  // Nothing can be written there, by this game or another: no lock to take, and no refusal.
  EXPECT_TRUE(
      std::holds_alternative<engine::DataDirLock>(engine::DataDirLock::acquire(dir / "bare")));
  // Counted before the second directory is tried, so the one problem logged belongs to the
  // directory without a lock file: going on without a lock is reported, though not refused.
  EXPECT_EQ(log.problems(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir / "bare" / engine::DataDirLock::kFileName));
  // No new directory entry is needed when the file exists, so the lock works despite the read-only
  // directory. It must stay in this variable: as a temporary it would be released before the next
  // acquire.
  auto first = engine::DataDirLock::acquire(dir / "with-lock");
  ASSERT_TRUE(std::holds_alternative<engine::DataDirLock>(first));
  EXPECT_TRUE(std::holds_alternative<engine::DataDirLock::Refused>(
      engine::DataDirLock::acquire(dir / "with-lock")));
}

// Opening a named pipe for writing normally waits for a reader, and none exists here, so a check
// that simply opened the path would hang the test.
TEST(OutputFile, OnlyARegularFileOrANewNameIsOpenedAndAPipeNeverBlocks) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "pipe", dir / "to-pipe");
  test::write_text(dir / "old.jsonl", "old\n");
  // Refused are a pipe, a link that leads to one, a directory, a device and a name in a directory
  // that does not exist. A link is judged by its target.
  for (const std::filesystem::path& refused :
       {dir / "pipe", dir / "to-pipe", dir / "folder", std::filesystem::path("/dev/null"),
        dir / "no-dir" / "stats.jsonl"}) {
    SCOPED_TRACE(refused.string());
    // A true result means an objection, so the sense is the reverse of the open below, which gives
    // a false descriptor on refusal and fills in the reason.
    EXPECT_TRUE(engine::check_output_file(refused));
    std::string why;
    EXPECT_FALSE(engine::open_output_file(refused, engine::OutputMode::append, why));
    EXPECT_FALSE(why.empty());
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
  // One name exists and one does not; both must pass the check and then open.
  for (const char* fine : {"old.jsonl", "new.jsonl"}) {
    EXPECT_FALSE(engine::check_output_file(dir / fine)) << fine;
    std::string why;
    engine::PosixFd fd = engine::open_output_file(dir / fine, engine::OutputMode::truncate, why);
    ASSERT_TRUE(fd) << why;
    EXPECT_TRUE(engine::write_text(fd.get(), "new\n"));
    // Closes the descriptor before the content is read back by path.
    fd.reset();
    EXPECT_EQ(test::read_text(dir / fine), "new\n");
  }
}

TEST(ReadFile, TellsMissingFromUnreadable) {
  TempDir dir;
  const engine::ReadOutcome missing = read_file(dir / "nothing");
  EXPECT_FALSE(missing.bytes);
  // Absent bytes alone do not say why a read failed; missing() is true for a path that is not
  // there and false for the directory and pipe below.
  EXPECT_TRUE(missing.missing());

  // Neither a directory nor a named pipe (whose open must not block) is a file to read.
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe"}) {
    const engine::ReadOutcome read = read_file(dir / name);
    EXPECT_FALSE(read.bytes) << name;
    EXPECT_FALSE(read.missing()) << name;
    // The reason must name the path, so that a message built from it can be traced to a file.
    EXPECT_NE(read.why.find(name), std::string::npos) << read.why;
  }
}

// Sets the data directory straight into the shared services, so these tests need no Engine.
class PersistentFiles : public ::testing::Test {
 protected:
  // Three levels that do not exist yet, so the first use has to create the parents too.
  void SetUp() override { engine::services().data_dir = dir_ / "not" / "yet" / "there"; }
  // The services outlive the fixture; resetting them keeps the next test from seeing a directory
  // that belonged to this one.
  void TearDown() override { engine::services() = {}; }

  TempDir dir_;
};

TEST_F(PersistentFiles, DirectoryIsCreatedOnFirstUseAndPathsJoinIt) {
  const auto expected = dir_ / "not" / "yet" / "there";
  // Must come before the first call, since persistent_dir creates the directory as it returns the
  // path.
  EXPECT_FALSE(std::filesystem::exists(expected));
  EXPECT_EQ(files::persistent_dir(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  EXPECT_EQ(files::persistent_path("0 pic.png"), expected / "0 pic.png");
  // Dots at the ends of a longer name are fine; only the whole names "." and ".." are refused, as
  // the death test below shows.
  EXPECT_EQ(files::persistent_path("..hidden.."), expected / "..hidden..");
}

TEST_F(PersistentFiles, WriteAllAndReadAllRoundTripThroughOnePath) {
  // Holds a zero byte in the middle, which a path that treated the data as text would cut short.
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_FALSE(files::read_all(files::persistent_path("3 pic.png")));
  ASSERT_TRUE(files::write_all(files::persistent_path("3 pic.png"), png));
  // The result is optional: it equals the vector only if the read succeeded and the bytes match.
  EXPECT_EQ(files::read_all(files::persistent_path("3 pic.png")), png);
}

TEST_F(PersistentFiles, FailedWriteReturnsFalseAndSaysWhy) {
  test::LogCapture log;
  // This name becomes a regular file, so a path below it can be neither written nor read. Unlike a
  // permission, that holds for every user.
  const auto inside_a_file = files::persistent_path("plain");
  test::write_text(inside_a_file, "x");
  EXPECT_FALSE(files::write_all(inside_a_file / "child.png", bytes_of("png")));
  // Counted before the read below, so the one problem is the write's own. The assertion also
  // guards the access to the first message.
  ASSERT_EQ(log.problems(), 1u);
  EXPECT_NE(log.messages()[0].text.find("child.png"), std::string::npos);
  EXPECT_FALSE(files::read_all(inside_a_file / "child.png"));
}

using PersistentFilesDeathTest = PersistentFiles;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is the reason for
// the alias of the fixture.
TEST_F(PersistentFilesDeathTest, NamesWithDirectoryPartsAreRefused) {
  // Covers a relative and an absolute path, the two special directory names, the empty name and a
  // trailing slash.
  for (std::string_view bad : {"a/b.png", "/abs.png", "..", ".", "", "trailing/"}) {
    EXPECT_DEATH((void)files::persistent_path(bad), "plain file name") << bad;
  }
  // The length is given because the view would otherwise end at the zero byte and hold just "nul",
  // a valid name. Three letters, the zero and four letters make 8.
  EXPECT_DEATH((void)files::persistent_path(std::string_view("nul\0byte", 8)), "plain file name");
}

TEST_F(PersistentFilesDeathTest, NoEngineMeansNoDataDirectory) {
  // Undoes SetUp, leaving the services as they are before any Engine exists.
  engine::services() = {};
  EXPECT_DEATH((void)files::persistent_dir(), "create an Engine first");
}

// An environment value: none unsets the variable, "" sets it empty, "relative:X" sets it to
// the relative path X, anything else names a path under the test's temporary directory.
using EnvValue = std::optional<std::string>;

// One row of the precedence table: which sources are set, and the directory that must win. Paths
// are kept relative, as the temporary directory is known only when the test runs.
struct DataDirCase {
  const char* name;
  bool command_line;
  EnvValue salon_data_dir, xdg_data_home, home;
  std::string expected;  // under the temporary directory
};

// GoogleTest finds this by its name and prints the case's name in failure output in place of the
// raw bytes of the struct.
void PrintTo(const DataDirCase& c, std::ostream* out) { *out << c.name; }

EnvValue env_value(const TempDir& dir, const EnvValue& value) {
  // Unset and empty pass through unchanged. The empty value must not reach the join below, which
  // would turn it into the temporary directory itself.
  if (!value || value->empty()) return value;
  // The prefix is 9 characters long, so "relative:xdg" becomes "xdg", while a plain "xdg" becomes
  // an absolute path in the line below.
  if (value->starts_with("relative:")) return value->substr(9);
  return (dir / *value).string();
}

class ResolveDataDir : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(ResolveDataDir, FollowsThePrecedenceAndCreatesTheDirectory) {
  const DataDirCase& c = GetParam();
  TempDir dir;
  // All three variables are overridden in each case, even if only to unset them, so the
  // environment of whoever runs the tests cannot decide the result.
  test::EnvOverride salon("SALON_DATA_DIR", env_value(dir, c.salon_data_dir));
  test::EnvOverride xdg("XDG_DATA_HOME", env_value(dir, c.xdg_data_home));
  test::EnvOverride home("HOME", env_value(dir, c.home));
  test::LogCapture log;
  std::optional<std::filesystem::path> cli;
  if (c.command_line) cli = dir / "cli" / "dir";

  const std::optional<std::filesystem::path> got = engine::resolve_data_dir(cli);
  ASSERT_TRUE(got);
  // The command line and SALON_DATA_DIR name the directory itself, while the other two name a
  // base: "xdg" gives xdg/salon and "home" gives home/.local/share/salon.
  EXPECT_EQ(*got, dir / c.expected);
  EXPECT_TRUE(std::filesystem::is_directory(*got));
  // Skipping an empty or relative value is normal and must not be logged as a problem.
  EXPECT_EQ(log.problems(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, ResolveDataDir,
    ::testing::Values(
        DataDirCase{"CommandLineWins", true, "env", "xdg", "home", "cli/dir"},
        DataDirCase{"SalonVariable", false, "env", "xdg", "home", "env"},
        DataDirCase{"XdgDataHome", false, std::nullopt, "xdg", "home", "xdg/salon"},
        DataDirCase{"EmptyVariablesCountAsUnset", false, "", "", "home", "home/.local/share/salon"},
        DataDirCase{"RelativeXdgIsIgnored", false, std::nullopt, "relative:xdg", "home",
                    "home/.local/share/salon"},
        DataDirCase{"Home", false, std::nullopt, std::nullopt, "home", "home/.local/share/salon"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResolveDataDirFailure, AnUncreatableDirectoryIsReportedClearly) {
  TempDir dir;
  test::write_text(dir / "file", "not a directory");
  test::LogCapture log;
  // The parent is a regular file, so the directory cannot be created, and the result must be empty
  // instead of a path that does not work.
  EXPECT_FALSE(engine::resolve_data_dir(dir / "file" / "data"));
  ASSERT_EQ(log.problems(), 1u);
  const std::string& text = log.messages()[0].text;
  EXPECT_NE(text.find((dir / "file" / "data").string()), std::string::npos) << text;
  // The message must also name the option by which the player can choose another directory.
  EXPECT_NE(text.find("--data-dir"), std::string::npos) << text;
}

}  // namespace
}  // namespace salon
