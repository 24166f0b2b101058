#pragma once

#include "app/script/script.h"

namespace salon::app {

// until state STATE S, expect state STATE.
void add_state_verbs(VerbTable& verbs);

}  // namespace salon::app
