/*
 * Passes the command line to main_entry and returns its exit code.
 */
#include "app/game_app.h"

int main(int argc, char** argv) { return salon::app::main_entry(argc, argv); }
