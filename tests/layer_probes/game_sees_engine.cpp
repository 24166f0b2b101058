// Game code must not reach past the platform headers into the engine.
#include "engine/core/engine.h"
#include "platform/scene.h"
