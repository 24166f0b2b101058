#pragma once
// Where each frame's time went: the CPU time of the main thread in the logic phases (clock
// to scene load), the draw, the audio push and the persistence writes, the main thread's
// wall time of the frame's own work, and the wall time from its start to the next frame's
// (what the player sees: the swap and the pacing sleep count there). Kept, in brief, for
// every frame so a run can say where its worst frame was; optionally written as one JSON line
// per frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/posix_fd.h"

namespace salon::engine {

// A named share of a frame's wall time (the photo's draw, its read-back), for finding where a
// long frame went; each name once a frame, summed.
struct FramePart {
  const char* name = "";  // a literal
  double ms = 0.0;
};

struct FrameTiming {
  std::int64_t frame = 0;
  std::string label;      // what the game was doing (its state), from the label hook
  double logic_ms = 0.0;  // steps 1-11: clock to camera rigs
  double load_ms = 0.0;   // step 12: deferred destructions and a scene load
  double draw_ms = 0.0;
  double audio_ms = 0.0;
  double persist_ms = 0.0;
  double main_ms = 0.0;
  // The wall clock at the frame's start; the next frame's start closes frame_ms.
  double start_ms = 0.0;
  // Start to the next frame's start. Until that is known (the run's last frame, or frames
  // added without a start time) it is the frame's own main_ms.
  double frame_ms = 0.0;
  // The 3D scene's share of the screen on each side this frame was drawn at.
  float scene_scale = 1.0f;
  std::vector<FramePart> parts;  // in the order first timed
};

struct FrameSummary {
  std::int64_t frames = 0;
  FrameTiming worst;    // by main_ms
  double p99_ms = 0.0;  // of main_ms
  double median_ms = 0.0;
  FrameTiming worst_frame;    // by frame_ms
  double frame_p99_ms = 0.0;  // of frame_ms
  double frame_median_ms = 0.0;
};

class FrameStats {
 public:
  // The game's word for what a frame was doing; empty without a hook.
  void set_label_hook(std::function<std::string()> hook) { label_ = std::move(hook); }
  // Every later frame is written to `path` as a JSON line; false (and a console message)
  // when the file cannot be opened or is not a regular file.
  bool write_to(const std::filesystem::path& path);

  // Every frame counts for summary(): twelve bytes a frame (under 3 MB for an hour at 60 fps),
  // and in full only the frames slower than all after them.
  void add(FrameTiming timing);
  // Work done for the last frame between frames (a shot's draw and read-back) counts to it.
  void charge_last(double draw_ms, double wall_ms);
  // Wall time spent on `name` in the frame under way (added to the next add()).
  void add_part(const char* name, double ms);
  // The scene's scale for this frame and the ones after (see FrameTiming::scene_scale).
  void set_scene_scale(float scale) { scene_scale_ = scale; }
  ~FrameStats();
  [[nodiscard]] std::string label() const { return label_ ? label_() : std::string(); }

  // Frames from `from_frame` on (start-up excluded by passing its last frame + 1).
  [[nodiscard]] std::optional<FrameSummary> summary(std::int64_t from_frame = 0) const;
  // The newest frame, with the work charged to it so far.
  [[nodiscard]] const std::optional<FrameTiming>& last() const { return last_; }

  // One line for the console: frames, median, p99 and the worst frame with its label, of
  // main_ms and of frame_ms.
  [[nodiscard]] static std::string describe(const FrameSummary& summary);
  [[nodiscard]] static std::string to_json_line(const FrameTiming& timing);

 private:
  struct Brief {
    std::int32_t frame;
    float main_ms;
    float frame_ms;
  };
  void write_last();
  void keep(const FrameTiming& timing);

  std::function<std::string()> label_;
  std::optional<FrameTiming> last_;  // not kept yet: work may still be charged to it
  std::vector<Brief> kept_;
  // Each kept frame slower than every kept frame after it, oldest first: the worst frame from
  // any frame on is the first of these at or after it. By main_ms, and by frame_ms.
  std::vector<FrameTiming> slowest_;
  std::vector<FrameTiming> slowest_frame_;

  PosixFd out_;
  std::filesystem::path out_path_;
  bool last_written_ = true;
  float scene_scale_ = 1.0f;      // the last frame's line waits for work charged to it
  std::vector<FramePart> parts_;  // of the frame under way
};

// Times its own life as a part of the current engine's frame under way (none without one).
class FramePartTimer {
 public:
  explicit FramePartTimer(const char* name);
  ~FramePartTimer();
  FramePartTimer(const FramePartTimer&) = delete;
  FramePartTimer& operator=(const FramePartTimer&) = delete;

 private:
  const char* name_;
  double start_;
};

// The calling thread's CPU time, and the monotonic wall clock, in milliseconds.
[[nodiscard]] double thread_cpu_ms();
[[nodiscard]] double wall_ms();

// While it lives, wall_ms() reads `now` instead of the steady clock: a test of what follows
// the frames' cost then sets each frame's length exactly, whatever the machine's load. Only
// one at a time, made and dropped on the main thread while no helper thread reads the clock.
class WallClockOverride {
 public:
  explicit WallClockOverride(std::function<double()> now);
  ~WallClockOverride();
  WallClockOverride(const WallClockOverride&) = delete;
  WallClockOverride& operator=(const WallClockOverride&) = delete;
};

}  // namespace salon::engine
