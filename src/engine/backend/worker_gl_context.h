#pragma once
// A second OpenGL ES context for a worker thread, sharing the main context's buffers,
// textures and sync objects. It has no surface of its own: it draws into framebuffers only.
// Made and used on the worker thread, so its start-up never stalls a frame.

#include <memory>
#include <string>

namespace salon::engine {

// What a shared context is made from: the main context's EGL display, context and config.
struct SharedContextSource {
  void* display = nullptr;
  void* context = nullptr;
  int config_id = 0;
  [[nodiscard]] bool valid() const { return display != nullptr && context != nullptr; }
};

// On the main thread, while its context is current; invalid when that is not an EGL context.
[[nodiscard]] SharedContextSource current_context_source();

class WorkerGlContext {
 public:
  // Makes the context and makes it current on the calling thread; null, with the reason in
  // error, when the driver refuses.
  [[nodiscard]] static std::unique_ptr<WorkerGlContext> create(const SharedContextSource& source,
                                                               std::string& error);
  WorkerGlContext(const WorkerGlContext&) = delete;
  WorkerGlContext& operator=(const WorkerGlContext&) = delete;
  // On the thread it is current on; its own GL names must be gone by then.
  ~WorkerGlContext();

 private:
  WorkerGlContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace salon::engine
