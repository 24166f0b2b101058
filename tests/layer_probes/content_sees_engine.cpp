// Content must not reach past the platform headers into the engine.
#include "engine/render/renderer.h"
#include "platform/scene.h"
