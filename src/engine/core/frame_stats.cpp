/*
 * Gathers frame timings in two stages. Parts timed while a frame runs collect in parts_, and add()
 * moves them into the newest frame, which stays open in last_ until the following add(). Work
 * charged after the frame, and the next frame's start, can therefore still change its figures.
 * Once closed, it is written as a JSON line if a file is open, then kept for summary(), which
 * counts the open frame too. Part timers reach the current engine's FrameStats through the wall
 * clock here, which an override can replace.
 */
#include "engine/core/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/files/output_file.h"
#include "platform/assert.h"
#include "platform/log.h"

namespace salon::engine {

double thread_cpu_ms() {
#ifdef __EMSCRIPTEN__
  // The browser has no CPU clock per thread; its one thread's wall time is the nearest.
  return wall_ms();
#else
  timespec ts{};
  // Time spent asleep or blocked does not count here, unlike in wall_ms(). A reading of 2 s and
  // 500000 ns gives 2000.5.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
#endif
}

namespace {
// The live WallClockOverride's source; empty while there is none.
std::function<double()>& wall_override() {
  static std::function<double()> now;
  return now;
}
}  // namespace

WallClockOverride::WallClockOverride(std::function<double()> now) {
  // The destructor empties the slot rather than putting an earlier source back, so overrides
  // cannot nest.
  SALON_ASSERT(!wall_override(), "one wall clock override at a time");
  wall_override() = std::move(now);
}

WallClockOverride::~WallClockOverride() { wall_override() = nullptr; }

double wall_ms() {
  if (const auto& now = wall_override()) return now();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool FrameStats::write_to(const std::filesystem::path& path) {
  std::string why;
  // Assigned before the check, so a failed open also ends output to an earlier file. Truncating
  // drops whatever the file held.
  out_ = open_output_file(path, OutputMode::truncate, why);
  if (!out_) {
    log::error("frame stats: cannot write " + path.string() + ": " + why);
    return false;
  }
  out_path_ = path;
  return true;
}

// 1.23456 ms is written as 1.235, and a scale of 0.66667 as 0.6667. The "parts" key is there only
// when something was timed.
std::string FrameStats::to_json_line(const FrameTiming& t) {
  // Microsecond precision is plenty and keeps the lines short.
  const auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  nlohmann::json line = {{"frame", t.frame},
                         {"state", t.label},
                         {"logic_ms", ms(t.logic_ms)},
                         {"load_ms", ms(t.load_ms)},
                         {"draw_ms", ms(t.draw_ms)},
                         {"audio_ms", ms(t.audio_ms)},
                         {"persist_ms", ms(t.persist_ms)},
                         {"main_ms", ms(t.main_ms)},
                         {"frame_ms", ms(t.frame_ms)},
                         {"scene_scale", std::round(t.scene_scale * 1e4) / 1e4}};
  if (!t.parts.empty()) {
    nlohmann::json& parts = line["parts"] = nlohmann::json::object();
    for (const FramePart& part : t.parts) parts[part.name] = ms(part.ms);
  }
  return line.dump();
}

void FrameStats::add_part(const char* name, double ms) {
  // Compared by text, since equal literals in different source files may have different addresses.
  const auto same = std::find_if(parts_.begin(), parts_.end(), [&](const FramePart& part) {
    return std::strcmp(part.name, name) == 0;
  });
  if (same != parts_.end())
    same->ms += ms;
  else
    parts_.push_back({name, ms});
}

void FrameStats::add(FrameTiming timing) {
  // Provisional: the next add() replaces it once that frame's start is known.
  timing.frame_ms = timing.main_ms;
  timing.parts = std::move(parts_);
  // A moved-from vector's contents are unspecified, so it is emptied before the next frame's parts
  // arrive.
  parts_.clear();
  timing.scene_scale = scene_scale_;
  // Starts at 1000 and 1016.7 ms give the earlier frame 16.7 ms, or its main_ms if charged work
  // made that longer. A start of 0 means none was given, and the provisional value stays.
  if (last_ && last_->start_ms > 0.0 && timing.start_ms > 0.0)
    last_->frame_ms = std::max(last_->main_ms, timing.start_ms - last_->start_ms);
  // Must follow the closing of frame_ms and come before last_ is replaced, or the line would be
  // wrong or lost.
  write_last();
  if (last_) keep(*last_);
  last_ = std::move(timing);
  last_written_ = false;
}

void FrameStats::keep(const FrameTiming& timing) {
  kept_.push_back({static_cast<std::int32_t>(timing.frame), static_cast<float>(timing.main_ms),
                   static_cast<float>(timing.frame_ms)});
  // Earlier frames no slower than this one are never the worst from any frame on again (a
  // tie keeps the earlier frame, as the first worst).
  while (!slowest_.empty() && slowest_.back().main_ms < timing.main_ms) slowest_.pop_back();
  // Main times 5, 9, 7 leave 9 and 7 here: 9 is the worst from the first or second frame on, 7
  // from the third.
  slowest_.push_back(timing);
  while (!slowest_frame_.empty() && slowest_frame_.back().frame_ms < timing.frame_ms)
    slowest_frame_.pop_back();
  slowest_frame_.push_back(timing);
}

// Before the first add() there is no frame to charge, and the time is dropped. frame_ms is raised
// with main_ms so that it is never the smaller.
void FrameStats::charge_last(double draw_ms, double wall_ms) {
  if (!last_) return;
  last_->draw_ms += draw_ms;
  last_->main_ms += wall_ms;
  last_->frame_ms = std::max(last_->frame_ms, last_->main_ms);
}

void FrameStats::write_last() {
  if (last_written_ || !last_) return;
  if (out_ && !write_text(out_.get(), to_json_line(*last_) + '\n')) {
    log::error("frame stats: cannot write " + out_path_.string() +
               " any more: " + std::strerror(errno));
    // Closing the file after a failed write means the error is logged once, not every frame;
    // timings are still kept for summary().
    out_.reset();
  }
  last_written_ = true;
}

// The newest frame's line is still waiting, and no later add() will write it.
FrameStats::~FrameStats() { write_last(); }

FramePartTimer::FramePartTimer(const char* name) : name_(name), start_(wall_ms()) {}

// The engine is looked up when the timer ends, not when it starts. Nested timers each count the
// time they share.
FramePartTimer::~FramePartTimer() {
  if (Engine* engine = Engine::current_or_null())
    engine->frame_stats().add_part(name_, wall_ms() - start_);
}

namespace {

// The q-quantile of sorted times: the smallest time at or above which a share q of them lie.
double quantile(const std::vector<double>& sorted, double q) {
  // Five times at q 0.5 give ceil(2.5) - 1 = 2, the third smallest; ten at 0.99 give index 9, the
  // largest. The list must not be empty, which summary() checks first.
  const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

// The worst kept frame from `from_frame` on, by `key`, against the newest (not yet kept) one.
FrameTiming worst_from(const std::vector<FrameTiming>& slowest,
                       const std::optional<FrameTiming>& last, std::int64_t from_frame,
                       double FrameTiming::*key, bool only_last) {
  FrameTiming worst;
  const auto first = std::find_if(slowest.begin(), slowest.end(),
                                  [&](const FrameTiming& t) { return t.frame >= from_frame; });
  if (first != slowest.end()) worst = *first;
  // With no kept frame in range, worst is a default with zero times, which a newest frame of 0 ms
  // would not beat; only_last takes it regardless. On a tie the earlier frame stays.
  if (last && last->frame >= from_frame && (only_last || (*last).*key > worst.*key)) worst = *last;
  return worst;
}

}  // namespace

std::optional<FrameSummary> FrameStats::summary(std::int64_t from_frame) const {
  std::vector<double> times, frame_times;
  for (const Brief& b : kept_) {
    if (b.frame < from_frame) continue;
    times.push_back(b.main_ms);
    frame_times.push_back(b.frame_ms);
  }
  // Read before the newest frame joins the list, so it means that no kept frame is in range.
  const bool only_last = times.empty();
  if (last_ && last_->frame >= from_frame) {
    times.push_back(last_->main_ms);
    frame_times.push_back(last_->frame_ms);
  }
  if (times.empty()) return std::nullopt;
  FrameSummary s;
  s.frames = static_cast<std::int64_t>(times.size());
  s.worst = worst_from(slowest_, last_, from_frame, &FrameTiming::main_ms, only_last);
  s.worst_frame = worst_from(slowest_frame_, last_, from_frame, &FrameTiming::frame_ms, only_last);
  std::sort(times.begin(), times.end());
  std::sort(frame_times.begin(), frame_times.end());
  s.p99_ms = quantile(times, 0.99);
  s.median_ms = quantile(times, 0.5);
  s.frame_p99_ms = quantile(frame_times, 0.99);
  s.frame_median_ms = quantile(frame_times, 0.5);
  return s;
}

std::string FrameStats::describe(const FrameSummary& s) {
  const auto state = [](const FrameTiming& t) {
    // The pointer stays valid because the label belongs to the summary, which outlives the print.
    return t.label.empty() ? "no state" : t.label.c_str();
  };
  char text[384];
  // A long label is cut off at the buffer's end, with the terminator kept.
  std::snprintf(text, sizeof text,
                "%lld frames: median %.2f ms, p99 %.2f ms, worst %.2f ms at frame %lld (%s); "
                "frame_ms median %.2f, p99 %.2f, worst %.2f at frame %lld (%s)",
                static_cast<long long>(s.frames), s.median_ms, s.p99_ms, s.worst.main_ms,
                static_cast<long long>(s.worst.frame), state(s.worst), s.frame_median_ms,
                s.frame_p99_ms, s.worst_frame.frame_ms, static_cast<long long>(s.worst_frame.frame),
                state(s.worst_frame));
  return text;
}

}  // namespace salon::engine
