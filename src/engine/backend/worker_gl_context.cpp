/*
 * Makes an EGL context that shares objects with an existing one, in two steps.
 * current_context_source records the display, context and config of whatever is current on its
 * thread; create then builds the second context from that record and binds it to the calling
 * thread. Each check in create fills in error and returns null, and once the context exists the
 * WorkerGlContext owns it, so a later failure cleans up through the destructor.
 */
#include "engine/backend/worker_gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace salon::engine {
namespace {

std::string egl_failure(const char* what) {
  // eglGetError reports on this thread's latest EGL call, so this has to run before another one is
  // made. Longer text is cut to fit the array.
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", what,
                static_cast<unsigned>(eglGetError()));
  return text;
}

}  // namespace

SharedContextSource current_context_source() {
  SharedContextSource source;
  EGLDisplay display = eglGetCurrentDisplay();
  EGLContext context = eglGetCurrentContext();
  if (display == EGL_NO_DISPLAY || context == EGL_NO_CONTEXT) return source;
  EGLint config_id = 0;
  // The fields are filled in only after every query has succeeded, so a failure leaves the source
  // invalid rather than half set.
  if (!eglQueryContext(display, context, EGL_CONFIG_ID, &config_id)) return source;
  source.display = display;
  source.context = context;
  source.config_id = config_id;
  return source;
}

std::unique_ptr<WorkerGlContext> WorkerGlContext::create(const SharedContextSource& source,
                                                         std::string& error) {
  if (!source.valid()) {
    error = "the main GL context is not an EGL one";
    return nullptr;
  }
  auto display = static_cast<EGLDisplay>(source.display);
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  // The context is made current with EGL_NO_SURFACE below, which depends on this extension.
  if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
    error = "the EGL driver cannot make a context without a surface";
    return nullptr;
  }
  // A config id names a single config, hence the test for exactly one match. Using the main
  // context's own config keeps the two compatible for sharing.
  const EGLint wanted[] = {EGL_CONFIG_ID, source.config_id, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1) {
    error = egl_failure("finding the main context's config");
    return nullptr;
  }
  // The bound API is per-thread state, so the main thread's choice does not carry over to this
  // one.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = egl_failure("choosing OpenGL ES");
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                               EGL_NONE};
  EGLContext context =
      eglCreateContext(display, config, static_cast<EGLContext>(source.context), attributes);
  if (context == EGL_NO_CONTEXT) {
    error = egl_failure("making a shared context");
    return nullptr;
  }
  // Plain new, since the constructor is private and std::make_unique could not reach it.
  std::unique_ptr<WorkerGlContext> made(new WorkerGlContext());
  made->display_ = display;
  made->context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = egl_failure("making the shared context current");
    return nullptr;  // the destructor lets go of it
  }
  return made;
}

WorkerGlContext::~WorkerGlContext() {
  auto display = static_cast<EGLDisplay>(display_);
  // Unbound first: EGL puts off destroying a context for as long as it is current on a thread.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, static_cast<EGLContext>(context_));
  // The thread's own EGL state, which would otherwise live until the process ends.
  eglReleaseThread();
}

}  // namespace salon::engine
