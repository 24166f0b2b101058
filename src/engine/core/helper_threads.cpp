#include "platform/helper_threads.h"

#include <atomic>

namespace salon {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// Creating a std::thread there aborts the program.
constexpr bool kBuildHasThreads = false;
#else
constexpr bool kBuildHasThreads = true;
#endif

std::atomic<bool> g_allowed{kBuildHasThreads};

}  // namespace

bool helper_threads_allowed() { return kBuildHasThreads && g_allowed.load(); }

void set_helper_threads_allowed(bool allowed) { g_allowed.store(allowed); }

}  // namespace salon
