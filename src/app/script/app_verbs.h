#pragma once

#include "app/script/script.h"

namespace salon::app {

// key back, app background, app foreground: the platform's own events, sent through the
// run's event path.
void add_app_verbs(VerbTable& verbs);

}  // namespace salon::app
