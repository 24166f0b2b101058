#pragma once
// Builds the engine with its services and the game's scenes, and drives frames until the
// script ends, the time is up or the window closes.

#include "app/command_line.h"

namespace salon::app {

// Exit codes: 0 success, 1 a failed script or start-up, 2 a bad command line.
int main_entry(int argc, const char* const* argv);
int run_game(const Options& options);

}  // namespace salon::app
