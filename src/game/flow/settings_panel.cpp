/*
 * Shows and flips three stored switches; nothing is cached here, so each redraw reads the stored
 * values again.
 */
#include "game/flow/settings_panel.h"

#include "game/services/named_operations.h"
#include "game/services/player_settings.h"

namespace salon {
namespace {

// Indexed by Switch and by position in `toggles`, so the three orders must agree: Music is 1, its
// key is the second here and toggles[1] shows it.
constexpr std::string_view kKeys[] = {player_settings::kSoundOn, player_settings::kMusicOn,
                                      player_settings::kHapticsOn};

}  // namespace

void SettingsPanel::Open() {
  refresh();  // another run, or a script, may have changed what is stored
  if (panel) panel->set_active(true);
}

void SettingsPanel::Close() {
  if (panel) panel->set_active(false);
}

// A panel whose own flag is set still counts as closed while a parent object is inactive.
bool SettingsPanel::is_open() const { return panel && panel->active_in_hierarchy(); }

void SettingsPanel::flip(Switch which) {
  const std::string_view key = kKeys[which];
  player_settings::set_on(key, !player_settings::is_on(key));
  refresh();
}

void SettingsPanel::refresh() {
  // Keys and toggles both number three; a fourth toggle needs a fourth key, or this loop reads
  // past the end of kKeys.
  for (std::size_t i = 0; i < toggles.size(); ++i) {
    const bool on = player_settings::is_on(kKeys[i]);
    if (toggles[i].plate) toggles[i].plate->picture = on ? onPicture : offPicture;
    if (toggles[i].state) toggles[i].state->text = on ? "ON" : "OFF";
  }
}

bool SettingsPanel::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<SettingsPanel> kOperations[] = {
      {"Open", &SettingsPanel::Open},
      {"Close", &SettingsPanel::Close},
      {"ToggleSound", &SettingsPanel::ToggleSound},
      {"ToggleMusic", &SettingsPanel::ToggleMusic},
      {"ToggleHaptics", &SettingsPanel::ToggleHaptics},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
