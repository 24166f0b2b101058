#pragma once

#include "app/script/script.h"

namespace salon::app {

// The player's hands and eyes: click, hold, down, move, up, scrub, expect active,
// expect interactable, shot.
void add_ui_verbs(VerbTable& verbs);

}  // namespace salon::app
