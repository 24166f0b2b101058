/*
 * Hands out collected presses one per frame. Instances chain through previous_ and the newest is
 * current, so they must be destroyed in reverse order of creation.
 */
#include "engine/input/back_key.h"

#include "platform/assert.h"
#include "platform/input.h"

namespace salon::engine {
namespace {
BackKey* g_current = nullptr;
}

BackKey::BackKey() : previous_(g_current) { g_current = this; }
BackKey::~BackKey() { g_current = previous_; }
BackKey* BackKey::current() { return g_current; }

void BackKey::begin_frame() {
  // Two presses waiting give true, true, then false over three frames.
  pressed_ = waiting_ > 0;
  if (pressed_) --waiting_;
}

}  // namespace salon::engine

namespace salon::input {

bool back_pressed() {
  auto* key = engine::BackKey::current();
  SALON_ASSERT(key, "no back key input is installed; the engine installs one");
  return key->pressed();
}

}  // namespace salon::input
