// Game code must not depend on the scenes built from it.
#include "content/level_scene.h"
#include "platform/scene.h"
