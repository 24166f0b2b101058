#include "app/quit_signal.h"

#include <SDL.h>

#include <csignal>

namespace salon::app {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_quit_signal(int number) { g_signal = number; }

}  // namespace

void install_quit_signals() {
  // SDL's own handlers would turn the signal into a quit event that a headless run never
  // reads, and they replace ours when a subsystem starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  // Back to the default after the first: a second Ctrl-C stops an exit that hangs.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int quit_signal() { return g_signal; }

}  // namespace salon::app
