#include "engine/core/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/files/output_file.h"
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
  std::string why;
  out_ = open_output_file(path, OutputMode::truncate, why);
  if (!out_) {
    log::error("frame stats: cannot write " + path.string() + ": " + why);
    return false;
  }
  out_path_ = path;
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
  if (last_ && keep_all_) keep(*last_);
  last_ = std::move(timing);
  last_written_ = false;
}

void FrameStats::keep(const FrameTiming& timing) {
  kept_.push_back({static_cast<std::int32_t>(timing.frame), static_cast<float>(timing.main_ms)});
  // Earlier frames no slower than this one are never the worst from any frame on again (a
  // tie keeps the earlier frame, as the first worst).
  while (!slowest_.empty() && slowest_.back().main_ms < timing.main_ms) slowest_.pop_back();
  slowest_.push_back(timing);
}

void FrameStats::charge_last(double draw_ms, double wall_ms) {
  if (!last_) return;
  last_->draw_ms += draw_ms;
  last_->main_ms += wall_ms;
}

void FrameStats::write_last() {
  if (last_written_ || !last_) return;
  if (out_ && !write_text(out_.get(), to_json_line(*last_) + '\n')) {
    log::error("frame stats: cannot write " + out_path_.string() +
               " any more: " + std::strerror(errno));
    out_.reset();
  }
  last_written_ = true;
}

FrameStats::~FrameStats() { write_last(); }

std::optional<FrameSummary> FrameStats::summary(std::int64_t from_frame) const {
  std::vector<double> times;
  for (const Brief& b : kept_)
    if (b.frame >= from_frame) times.push_back(b.main_ms);
  FrameSummary s;
  const auto first_slowest =
      std::find_if(slowest_.begin(), slowest_.end(),
                   [&](const FrameTiming& t) { return t.frame >= from_frame; });
  if (first_slowest != slowest_.end()) s.worst = *first_slowest;
  if (last_ && last_->frame >= from_frame) {
    times.push_back(last_->main_ms);
    if (times.size() == 1 || last_->main_ms > s.worst.main_ms) s.worst = *last_;
  }
  if (times.empty()) return std::nullopt;
  s.frames = static_cast<std::int64_t>(times.size());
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
