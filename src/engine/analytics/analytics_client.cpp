#include "engine/analytics/analytics_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/files/atomic_write.h"
#include "engine/files/output_file.h"
#include "engine/files/posix_fd.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

using Json = nlohmann::ordered_json;

std::string serialize(const Json& event) {
  // Names come from game code; a stray invalid byte is replaced rather than thrown on.
  return event.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string system_failure(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + ' ' + path.string() + ": " + std::strerror(errno);
}

}  // namespace

AnalyticsClient::AnalyticsClient(std::filesystem::path file) : file_(std::move(file)) {}

AnalyticsClient::~AnalyticsClient() {
  flush();
  if (!pending_.empty()) {
    log::warn(std::to_string(pending_.size()) + " analytics events were not saved to " +
              file_.string());
  }
}

void AnalyticsClient::report(std::string_view name) {
  Json event;
  event["name"] = std::string(name);
  enqueue(serialize(event));
}

void AnalyticsClient::report(std::string_view name, const analytics::Params& params) {
  Json event;
  event["name"] = std::string(name);
  Json& fields = event["params"] = Json::object();
  for (const auto& [key, value] : params) fields[key] = value;
  enqueue(serialize(event));
}

void AnalyticsClient::enqueue(std::string line) {
  if (pending_.size() >= kMaxPending) {
    if (dropped_ == 0) {
      log::warn("analytics buffer full (" + std::to_string(kMaxPending) + " events unsaved to " +
                file_.string() + "); dropping new events until it can be written");
    }
    ++dropped_;
    return;
  }
  pending_.push_back(std::move(line));
}

void AnalyticsClient::tick(float now_seconds) {
  if (now_seconds < last_flush_) last_flush_ = now_seconds;  // the clock went back: restart
  if (now_seconds - last_flush_ < kFlushInterval) return;
  last_flush_ = now_seconds;
  flush();
}

void AnalyticsClient::flush() {
  if (pending_.empty()) return;
  std::string why;
  if (!append(why)) {
    if (!failing_) log::error("analytics not saved (" + why + "); keeping the events to retry");
    failing_ = true;
    return;
  }
  pending_.clear();
  if (failing_) log::info("analytics saved again to " + file_.string());
  failing_ = false;
  if (dropped_ > 0) {
    log::warn(std::to_string(dropped_) + " analytics events were dropped while " + file_.string() +
              " could not be written");
    dropped_ = 0;
  }
}

bool AnalyticsClient::append(std::string& why) const {
  // Only a regular file: a pipe or a device under the name would stall or swallow the events.
  std::string refusal;
  PosixFd file = open_output_file(file_, OutputMode::append, refusal);
  if (!file) return why = refusal, false;
  const off_t start = ::lseek(file.get(), 0, SEEK_END);
  if (start < 0) return why = system_failure("cannot seek in", file_), false;

  std::string text;
  // A run killed mid-append may have left a partial last line; start on a fresh one so the
  // damage stays confined to that line.
  char last = '\n';
  if (start > 0 && ::pread(file.get(), &last, 1, start - 1) == 1 && last != '\n') text += '\n';
  for (const std::string& line : pending_) {
    text += line;
    text += '\n';
  }

  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(file.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      why = system_failure("cannot append to", file_);
      // Take back a partial append, so the retry neither duplicates nor splits a line.
      if (::ftruncate(file.get(), start) != 0) why += " (and a partial line may remain)";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (!file.close()) return why = system_failure("cannot close", file_), false;
  tell_written(file_);
  return true;
}

}  // namespace salon::engine
