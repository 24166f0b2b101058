#pragma once
// SIGTERM and SIGINT (Ctrl-C) end a run the way closing the window does: the frame in hand
// finishes, then the normal exit path runs (destroyed hooks, systems shut down, settings and
// analytics written). A second signal while that runs is fatal at once, for a hung exit.

namespace salon::app {

// Installs the handlers and tells SDL to install none of its own; call first thing, before
// anything can start SDL, so a signal at any moment of the run reaches them.
void install_quit_signals();
// The signal that asked to quit, or 0.
[[nodiscard]] int quit_signal();

}  // namespace salon::app
