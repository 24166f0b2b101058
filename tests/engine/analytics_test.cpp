/*
 * Checks how analytics events travel from report(), which only queues them, to a file of one JSON
 * object per line. The queue is written by an explicit flush(), by tick() once enough game time
 * has passed, or by the client's destructor. When a write fails, the events must stay queued up to
 * a cap while the log stays quiet after the first complaint. The last tests reach the client
 * through analytics::reporter(), which depends on the pointer set in engine::services().
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/analytics/analytics_client.h"
#include "engine/core/services.h"
#include "support/analytics_file.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

using engine::AnalyticsClient;
using test::read_lines;
using test::TempDir;
using Lines = std::vector<std::string>;

class Analytics : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "analytics.jsonl"; }
  TempDir dir_;
};

// The params b and a come out as a and b, so keys are sorted whatever order the caller used. An
// event reported without params has no "params" key, while an explicit {} writes an empty object.
TEST_F(Analytics, LinesHaveTheExactFormInCallOrder) {
  AnalyticsClient client(file());
  client.report("Level_Start", {{"Trimming", 2}});
  client.report("X");
  client.report("Level_Complete", {{"b", INT_MIN}, {"a", INT_MAX}});
  client.report("Quote\"d", {});
  EXPECT_FALSE(std::filesystem::exists(file())) << "report() must only queue";
  client.flush();
  EXPECT_EQ(read_lines(file()),
            (Lines{R"({"name":"Level_Start","params":{"Trimming":2}})", R"({"name":"X"})",
                   R"({"name":"Level_Complete","params":{"a":2147483647,"b":-2147483648}})",
                   R"({"name":"Quote\"d","params":{}})"}));
  EXPECT_EQ(client.pending(), 0u);
}

// The caller's map changes between report() and flush(), so a client that kept a reference to it
// would write Level 4 and Extra.
TEST_F(Analytics, ParamsAreCopiedWhenReported) {
  AnalyticsClient client(file());
  analytics::Params params{{"Level", 3}};
  client.report("Level_Start", params);
  params["Level"] = 4;
  params["Extra"] = 1;
  client.flush();
  const auto events = test::read_analytics_file(file());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["params"], nlohmann::json({{"Level", 3}}));
}

TEST_F(Analytics, TickFlushesEveryFewSecondsOfGameTime) {
  AnalyticsClient client(file());
  client.report("A");
  client.tick(0.5f);
  // tick() takes the clock's reading, not a time step: as steps, 0.5 and the interval less 0.01
  // would add up to more than the interval and write here.
  client.tick(AnalyticsClient::kFlushInterval - 0.01f);
  EXPECT_FALSE(std::filesystem::exists(file()));
  client.tick(AnalyticsClient::kFlushInterval);
  EXPECT_EQ(read_lines(file()), Lines{R"({"name":"A"})"});

  // The interval counts from the last write.
  client.report("B");
  // The last write was at one interval, so the next is due at two; this reading is 0.01 s short of
  // it.
  client.tick(AnalyticsClient::kFlushInterval * 2 - 0.01f);
  EXPECT_EQ(read_lines(file()).size(), 1u);
  client.tick(AnalyticsClient::kFlushInterval * 2 + 0.5f);
  EXPECT_EQ(read_lines(file()), (Lines{R"({"name":"A"})", R"({"name":"B"})"}));
}

TEST_F(Analytics, DestructionFlushesAndLaterRunsAppend) {
  // The earlier run's last line has no newline. The client must begin on a fresh line, or its
  // first event would be glued to the torn text and lost with it.
  test::write_text(file(), "{\"name\":\"Earlier\"}\n{\"name\":\"Cut sh");  // a torn last line
  {
    AnalyticsClient client(file());
    client.report("Level_Start", {{"Trimming", 2}});
    client.report("Level_End");
  }
  EXPECT_EQ(read_lines(file()), (Lines{R"({"name":"Earlier"})", R"({"name":"Cut sh)",
                                       R"({"name":"Level_Start","params":{"Trimming":2}})",
                                       R"({"name":"Level_End"})"}));
}

TEST_F(Analytics, WriteFailuresStayOnTheConsoleAndEventsWaitForARetry) {
  const auto sub = dir_ / "sub";
  test::LogCapture log;
  {
    AnalyticsClient client(sub / "analytics.jsonl");
    client.report("A");
    client.flush();
    client.report("B", {{"n", 1}});
    // The second failure adds no second log message, and both events stay queued in order.
    client.flush();
    EXPECT_EQ(client.pending(), 2u);
    ASSERT_EQ(log.problems(), 1u);
    EXPECT_NE(log.messages()[0].text.find("sub"), std::string::npos);

    std::filesystem::create_directory(sub);
    client.flush();
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_EQ(read_lines(sub / "analytics.jsonl"),
              (Lines{R"({"name":"A"})", R"({"name":"B","params":{"n":1}})"}));
  }
  // Checked after the client is gone, so a complaint from its destructor would count as well.
  EXPECT_EQ(log.problems(), 1u);
}

TEST_F(Analytics, APipeOrDeviceUnderTheNameIsRefusedNotWaitedOn) {
  // Nobody reads the pipe: an open for writing that waited would hang the game here.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  test::LogCapture log;
  {
    // The inner scope makes the destructor run with an event still queued, so that path must not
    // block on the pipe either. The check after it shows that the pipe was not replaced by a file.
    AnalyticsClient client(file());
    client.report("A");
    client.flush();
    EXPECT_EQ(client.pending(), 1u) << "kept for a later try";
    ASSERT_EQ(log.problems(), 1u);
    EXPECT_NE(log.messages()[0].text.find("not a regular file"), std::string::npos)
        << log.messages()[0].text;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(file()));
}

TEST_F(Analytics, TheBufferIsCappedWhileWritesFail) {
  const auto sub = dir_ / "sub";
  test::LogCapture log;
  AnalyticsClient client(sub / "analytics.jsonl");
  const std::size_t extra = 10;
  // Flushes fail at i = 0, 500, 1000 and so on, yet together they may log one problem only. The
  // last 10 reports find the queue full and are dropped, so the events kept are numbered 0 to
  // kMaxPending - 1.
  for (std::size_t i = 0; i < AnalyticsClient::kMaxPending + extra; ++i) {
    client.report("E", {{"i", static_cast<int>(i)}});
    if (i % 500 == 0) client.flush();
  }
  EXPECT_EQ(client.pending(), AnalyticsClient::kMaxPending);
  EXPECT_EQ(log.problems(), 2u);  // one failed write, one full buffer

  std::filesystem::create_directory(sub);
  client.flush();
  const auto events = test::read_analytics_file(sub / "analytics.jsonl");
  ASSERT_EQ(events.size(), AnalyticsClient::kMaxPending);
  // The earliest events are kept, in order; the overflow was dropped and said so.
  for (std::size_t i = 0; i < events.size(); ++i) ASSERT_EQ(events[i]["params"]["i"], i);
  // The third message comes with the flush that succeeds, and gives the number of events lost.
  EXPECT_EQ(log.problems(), 3u);
  EXPECT_NE(log.messages().back().text.find(std::to_string(extra) + " analytics events"),
            std::string::npos)
      << log.messages().back().text;
}

class AnalyticsApi : public ::testing::Test {
 protected:
  // The client is a local of the test body and is already destroyed here, so the services must not
  // keep their pointer to it for the next test.
  void TearDown() override { engine::services() = {}; }
  TempDir dir_;
};

TEST_F(AnalyticsApi, ReporterIsTheEnginesClient) {
  AnalyticsClient client(dir_ / "analytics.jsonl");
  engine::services().analytics = &client;
  analytics::reporter().report("Level_Start", {{"Trimming", 2}});
  analytics::reporter().flush();
  EXPECT_EQ(read_lines(dir_ / "analytics.jsonl"),
            Lines{R"({"name":"Level_Start","params":{"Trimming":2}})"});
}

using AnalyticsApiDeathTest = AnalyticsApi;

// No client is installed here, so reporter() must abort with this text; EXPECT_DEATH runs the call
// in a child process, which leaves the test program alive.
TEST_F(AnalyticsApiDeathTest, NoEngineAsserts) {
  EXPECT_DEATH(analytics::reporter().report("X"), "create an Engine first");
}

}  // namespace
}  // namespace salon
