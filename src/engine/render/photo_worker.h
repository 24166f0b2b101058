#pragma once
// Draws camera renders (photos) and screen captures on a thread of its own, through a second
// GL context that shares the main one's buffers and textures. The main thread only resolves
// the views into held draw lists; the worker waits for the uploads, draws, and reads the
// image back, one job at a time in the order asked. A software GPU shades vertices on the
// thread that issues the draws, so a photo of the whole pet would otherwise cost a frame's
// worth of the main thread. Its rasterizer is one for both contexts, though, and takes their
// work in turn: a paced job is drawn in bands, one each time a frame is presented, so the
// next frame's image waits for one band at most rather than for the whole photo.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/worker_gl_context.h"
#include "engine/render/draw_list.h"

namespace salon::engine {

class DrawPass;
class Framebuffer;

class PhotoWorker {
 public:
  struct Job {
    // Drawn in order into one target; their GL copies are only let go of on the main thread.
    std::vector<DrawList> lists;
    int width = 0;
    int height = 0;
    // Whether the drawn texture comes back too, so the image is shown without a second upload.
    bool keep_texture = false;
    // Set by the worker once done (read through done()):
    std::vector<std::uint8_t> pixels;  // RGBA, bottom row first
    GlTexture texture;                 // the same image on the GPU, when kept
    bool rendered = false;
    std::string error;  // why not, when not rendered

   private:
    friend class PhotoWorker;
    void* uploaded = nullptr;  // a GLsync behind the main thread's uploads for the lists
    bool paced = false;        // a band per frame_presented(), until someone waits for it
    bool done = false;
  };

  // A paced job's image is drawn in this many bands of rows.
  static constexpr int kBands = 4;

  // Starts the thread, which makes its context from `source` there.
  explicit PhotoWorker(const SharedContextSource& source);
  // Draws what is queued, then stops. On the main thread, with its context current.
  ~PhotoWorker();
  PhotoWorker(const PhotoWorker&) = delete;
  PhotoWorker& operator=(const PhotoWorker&) = delete;

  // On the main thread with its context current, after the lists were resolved. A paced job
  // starts after the next frame_presented() and draws a band after each (see above).
  void submit(std::shared_ptr<Job> job, bool paced = false);
  // A frame's image has gone to the screen: the rasterizer has time for the next band.
  void frame_presented();
  [[nodiscard]] bool done(const Job& job) const;
  // Every job up to this one is then drawn straight through.
  void wait(const Job& job);
  // A job the worker could not draw (no context): its upload fence, deleted here on the main
  // thread, before the caller draws the list itself.
  static void discard_fence(Job& job);
  // Photos stand in opaque black until their image arrives, and filling 4 MiB of fresh memory
  // costs the main thread a few milliseconds (and sending it to the GPU more), so the worker
  // keeps one ready: of the size last asked for here or taken.
  void prepare_blank(int width, int height);
  struct Blank {
    std::vector<std::uint8_t> pixels;  // opaque black RGBA, bottom row first
    GlTexture texture;                 // the same on the GPU, when the worker has a context
  };
  // A blank of that size, or empty pixels when none is ready; the worker makes the next
  // once the photos queued by then are drawn.
  [[nodiscard]] Blank take_blank(int width, int height);
  // The worker could not make its context; later jobs should be drawn on the main thread.
  [[nodiscard]] bool failed() const;
  // Lets go of the jobs the worker has finished with. On the main thread, context current.
  void collect();

 private:
  void run(SharedContextSource source);
  // The job's lists into the target, in bands when paced; then read back.
  void render(Job& job, DrawPass& pass, std::vector<Framebuffer>& targets);
  // On the worker: returns once the job may draw its next band; false when it is not paced
  // (any more), so the rest may go at once.
  bool wait_for_band(const Job& job);
  [[nodiscard]] bool blank_missing() const {
    return blank_wanted_ != glm::ivec2(0) && blank_size_ != blank_wanted_;
  }
  // Under the lock: a stand-in is to be made before the next job.
  [[nodiscard]] bool blank_due() const {
    return blank_missing() && !stopping_ && (!blank_after_jobs_ || queue_.empty());
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::shared_ptr<Job> drawing_;                   // taken from the queue, not finished yet
  std::uint64_t presents_ = 0;                     // frame_presented() calls so far
  std::uint64_t presents_seen_ = 0;                // by the worker's last band
  std::vector<std::shared_ptr<Job>> handed_back_;  // the worker's references, dropped by collect
  Blank blank_;
  glm::ivec2 blank_size_{0};  // of blank_; 0 when there is none
  glm::ivec2 blank_wanted_{0};
  bool blank_after_jobs_ = false;  // the wanted blank is for a later photo, not a queued one
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace salon::engine
