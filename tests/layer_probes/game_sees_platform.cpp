// Game code builds on the platform headers and its own.
#include "game/flow/state_manager.h"
#include "platform/scene.h"
