/*
 * Wraps the integer settings as booleans, passing 1 as the default for a missing key.
 */
#include "game/services/player_settings.h"

#include "platform/settings.h"

namespace salon::player_settings {

bool is_on(std::string_view key) { return settings::get_int(key, 1) != 0; }
void set_on(std::string_view key, bool on) { settings::set_int(key, on ? 1 : 0); }

}  // namespace salon::player_settings
