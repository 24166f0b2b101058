#pragma once
// Whether the engine may start helper threads (painting, encoding, writing, photos). A build
// without threads (the web page) runs all of that inline on the main thread instead; native
// tests switch the inline paths on too, so they are checked where threads exist.

namespace salon {

// False in a build without threads, whatever was set.
[[nodiscard]] bool helper_threads_allowed();
// Takes effect for work started afterwards (a BackgroundJobs made later, the next photo).
void set_helper_threads_allowed(bool allowed);

}  // namespace salon
