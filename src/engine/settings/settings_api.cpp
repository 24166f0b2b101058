// The platform's settings functions over the running engine's store.

#include "engine/core/services.h"
#include "engine/settings/settings_store.h"
#include "platform/assert.h"
#include "platform/settings.h"

namespace salon::settings {
namespace {

// The pointer is fetched anew on each call and not cached, so the three functions below act on
// whatever store the services hold at that moment; the assertion checks for null before the
// dereference.
engine::SettingsStore& store() {
  engine::SettingsStore* s = engine::services().settings;
  SALON_ASSERT(s, "no engine is running; create an Engine first");
  return *s;
}

}  // namespace

int get_int(std::string_view key, int fallback) { return store().get_int(key, fallback); }
void set_int(std::string_view key, int value) { store().set_int(key, value); }
bool has_key(std::string_view key) { return store().has_key(key); }

}  // namespace salon::settings
