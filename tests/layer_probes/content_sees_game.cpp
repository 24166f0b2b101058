// Content builds scenes from the game's components through the platform headers.
#include "content/level_scene.h"
#include "game/flow/state_manager.h"
#include "platform/scene.h"
