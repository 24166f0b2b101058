#pragma once
// The player's switches, each a stored integer: 1 on, 0 off, on while nothing is stored. The
// sound reads its two and the haptics their one whenever they act, so a change applies at once.

#include <string_view>

#include "platform/haptics.h"

namespace salon::player_settings {

inline constexpr std::string_view kSoundOn = "SoundOn";
inline constexpr std::string_view kMusicOn = "MusicOn";
inline constexpr std::string_view kHapticsOn = haptics::kEnabledSetting;

// Anything but a stored 0 is on.
[[nodiscard]] bool is_on(std::string_view key);
// Stores 1 or 0.
void set_on(std::string_view key, bool on);

}  // namespace salon::player_settings
