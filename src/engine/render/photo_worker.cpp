#include "engine/render/photo_worker.h"

#include <GLES3/gl3.h>

#include <optional>

#include "engine/backend/framebuffer.h"
#include "engine/render/draw_pass.h"

namespace salon::engine {
namespace {

// Photos and screen captures alternate, so a target of each size is kept.
Framebuffer* target_for(std::vector<Framebuffer>& targets, int width, int height,
                        std::string& error) {
  for (Framebuffer& t : targets)
    if (t.width() == width && t.height() == height) return &t;
  if (targets.size() >= 2) targets.erase(targets.begin());
  Framebuffer made = Framebuffer::create(width, height, error);
  if (!made.valid()) return nullptr;
  targets.push_back(std::move(made));
  return &targets.back();
}

// The stand-in's GPU copy, finished before it is handed over; none when GL refused it.
GlTexture blank_texture(glm::ivec2 size, const std::vector<std::uint8_t>& pixels) {
  GlTexture texture = make_texture();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  glFinish();
  if (glGetError() != GL_NO_ERROR) return GlTexture{};
  return texture;
}

}  // namespace

PhotoWorker::PhotoWorker(const SharedContextSource& source)
    : thread_([this, source] { run(source); }) {}

PhotoWorker::~PhotoWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  collect();
}

void PhotoWorker::submit(std::shared_ptr<Job> job, bool paced) {
  // The worker's context sees the uploads once this fence has passed.
  job->uploaded = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  {
    std::lock_guard lock(mutex_);
    job->paced = paced;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void PhotoWorker::frame_presented() {
  {
    std::lock_guard lock(mutex_);
    ++presents_;
  }
  wake_.notify_one();
}

bool PhotoWorker::done(const Job& job) const {
  std::lock_guard lock(mutex_);
  return job.done;
}

void PhotoWorker::wait(const Job& job) {
  std::unique_lock lock(mutex_);
  if (!job.done) {
    // Someone waits: no more pacing for it or for those before it.
    bool reached = drawing_.get() == &job;
    if (drawing_) drawing_->paced = false;
    for (const auto& queued : queue_) {
      if (reached) break;
      queued->paced = false;
      reached = queued.get() == &job;
    }
    wake_.notify_one();
  }
  finished_.wait(lock, [&] { return job.done; });
}

void PhotoWorker::discard_fence(Job& job) {
  if (job.uploaded) glDeleteSync(static_cast<GLsync>(job.uploaded));
  job.uploaded = nullptr;
}

void PhotoWorker::prepare_blank(int width, int height) {
  if (width <= 0 || height <= 0) return;
  {
    std::lock_guard lock(mutex_);
    blank_wanted_ = {width, height};
    blank_after_jobs_ = false;
  }
  wake_.notify_one();
}

PhotoWorker::Blank PhotoWorker::take_blank(int width, int height) {
  Blank blank;
  {
    std::lock_guard lock(mutex_);
    if (blank_size_ == glm::ivec2(width, height)) {
      blank = std::move(blank_);
      blank_ = Blank{};
      blank_size_ = glm::ivec2(0);
    }
  }
  {
    // The next one of that size, which no queued photo waits for.
    std::lock_guard lock(mutex_);
    blank_wanted_ = {width, height};
    blank_after_jobs_ = true;
  }
  wake_.notify_one();
  return blank;
}

bool PhotoWorker::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void PhotoWorker::collect() {
  std::vector<std::shared_ptr<Job>> finished;
  {
    std::lock_guard lock(mutex_);
    finished.swap(handed_back_);
  }
  // Destroyed here, outside the lock: the lists' GL copies go on this thread's context.
}

void PhotoWorker::render(Job& job, DrawPass& pass, std::vector<Framebuffer>& targets) {
  Framebuffer* target = target_for(targets, job.width, job.height, job.error);
  if (!target) return;
  const int band_rows = (job.height + kBands - 1) / kBands;
  for (int y = 0; y < job.height;) {
    // Unpaced, the rest goes at once.
    const bool paced = wait_for_band(job);
    const int rows = paced ? std::min(band_rows, job.height - y) : job.height - y;
    for (const DrawList& list : job.lists)
      pass.draw(list, Surface{target->id(), {job.width, job.height}, {0, y, job.width, rows}});
    // Done before the next frame's image is drawn, which would wait for it.
    if (paced) glFinish();
    y += rows;
  }
  job.pixels.resize(static_cast<std::size_t>(job.width) * job.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target->id());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, job.width, job.height, GL_RGBA, GL_UNSIGNED_BYTE, job.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (job.keep_texture) {
    job.texture = target->take_color();
    // This context's draw state names the taken texture until it next draws, and while it
    // does a software GPU waits in every draw of the main context that samples it.
    glBindFramebuffer(GL_FRAMEBUFFER, target->id());
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  pass.release_vertex_arrays();
  glBindTexture(GL_TEXTURE_2D, 0);
  // The driver lets go of what this context still holds of textures the main context has
  // deleted since (a level's, at its unload) when this context finishes its work; the
  // read-back alone did not, and a long run kept some 2.5 MB a level. The main context may
  // sample a kept texture once this has returned.
  glFinish();
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    job.error = "GL error " + std::to_string(e) + " drawing on the photo thread";
    return;
  }
  job.rendered = true;
}

bool PhotoWorker::wait_for_band(const Job& job) {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return stopping_ || !job.paced || presents_ != presents_seen_; });
  presents_seen_ = presents_;
  return job.paced && !stopping_;
}

void PhotoWorker::run(SharedContextSource source) {
  std::string context_error;
  std::unique_ptr<WorkerGlContext> context = WorkerGlContext::create(source, context_error);
  {
    std::lock_guard lock(mutex_);
    failed_ = context == nullptr;
  }
  // Made and destroyed while the worker's context is current.
  std::optional<DrawPass> pass;
  std::vector<Framebuffer> targets;
  if (context) pass.emplace(DrawPass::VertexArrays::Own);
  for (;;) {
    std::shared_ptr<Job> job;
    glm::ivec2 blank_size{0};
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || blank_due(); });
      // A stand-in first when its photo is yet to be asked for: the photo must find one ready.
      if (blank_due()) {
        blank_size = blank_wanted_;
      } else if (!queue_.empty()) {
        job = std::move(queue_.front());
        queue_.pop_front();
        drawing_ = job;
        // Its first band waits for the frame that asked for it to be presented.
        presents_seen_ = presents_;
      } else {
        break;  // stopping, with nothing left to draw
      }
    }
    if (!job) {
      Blank blank;
      blank.pixels.assign(static_cast<std::size_t>(blank_size.x) * blank_size.y * 4, 0);
      for (std::size_t alpha = 3; alpha < blank.pixels.size(); alpha += 4)
        blank.pixels[alpha] = 255;
      if (context) blank.texture = blank_texture(blank_size, blank.pixels);
      std::lock_guard lock(mutex_);
      blank_ = std::move(blank);
      blank_size_ = blank_size;
      continue;
    }
    if (context) {
      // Waits for the main thread's uploads, then the fence is done with.
      glClientWaitSync(static_cast<GLsync>(job->uploaded), GL_SYNC_FLUSH_COMMANDS_BIT,
                       GL_TIMEOUT_IGNORED);
      glDeleteSync(static_cast<GLsync>(job->uploaded));
      job->uploaded = nullptr;
      render(*job, *pass, targets);
    } else {
      job->error = "the photo thread has no GL context: " + context_error;
    }
    {
      std::lock_guard lock(mutex_);
      job->done = true;
      drawing_.reset();
      handed_back_.push_back(std::move(job));
    }
    finished_.notify_all();
  }
  targets.clear();
  pass.reset();
}

}  // namespace salon::engine
