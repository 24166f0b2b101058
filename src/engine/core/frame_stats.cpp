#include "engine/core/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace salon::engine {

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double wall_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool FrameStats::write_to(const std::filesystem::path& path) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    log::error("frame stats: cannot write " + path.string());
    return false;
  }
  return true;
}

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
                         {"main_ms", ms(t.main_ms)}};
  return line.dump();
}

void FrameStats::add(FrameTiming timing) {
  write_last();
  if (!keep_all_) frames_.clear();
  frames_.push_back(std::move(timing));
  last_written_ = false;
}

void FrameStats::charge_last(double draw_ms, double wall_ms) {
  if (frames_.empty()) return;
  frames_.back().draw_ms += draw_ms;
  frames_.back().main_ms += wall_ms;
}

void FrameStats::write_last() {
  if (last_written_ || frames_.empty()) return;
  if (out_.is_open()) {
    out_ << to_json_line(frames_.back()) << '\n';
    out_.flush();
  }
  last_written_ = true;
}

FrameStats::~FrameStats() { write_last(); }

std::optional<FrameSummary> FrameStats::summary(std::int64_t from_frame) const {
  std::vector<double> times;
  FrameSummary s;
  for (const FrameTiming& t : frames_) {
    if (t.frame < from_frame) continue;
    times.push_back(t.main_ms);
    if (s.frames == 0 || t.main_ms > s.worst.main_ms) s.worst = t;
    ++s.frames;
  }
  if (times.empty()) return std::nullopt;
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) {
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(times.size()))) - 1;
    return times[std::min(i, times.size() - 1)];
  };
  s.p99_ms = at(0.99);
  s.median_ms = at(0.5);
  return s;
}

std::string FrameStats::describe(const FrameSummary& s) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%lld frames: median %.2f ms, p99 %.2f ms, worst %.2f ms at frame %lld (%s)",
                static_cast<long long>(s.frames), s.median_ms, s.p99_ms, s.worst.main_ms,
                static_cast<long long>(s.worst.frame),
                s.worst.label.empty() ? "no state" : s.worst.label.c_str());
  return text;
}

}  // namespace salon::engine
