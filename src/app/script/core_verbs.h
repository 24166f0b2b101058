#pragma once

#include "app/script/script.h"

namespace salon::app {

// wait S, frames N, expect setting KEY VALUE.
void add_core_verbs(VerbTable& verbs);

}  // namespace salon::app
