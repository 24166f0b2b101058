#pragma once
// The level's sounds that belong to no single tool: the music, the player's sound switches,
// the buttons' shared click and the coins of the money burst; and the running loop a tool's
// jet carries.

#include <memory>

#include "platform/audio.h"
#include "platform/scene.h"

namespace salon {
class MoneyController;
}

namespace salon::content {

// Children of `managers`: "MenuMusic" and "StationMusic" with the music player, "ButtonClick"
// with the shared click, "CoinSound" for the money burst (given to `money`); the sound
// switches on `managers` itself.
void build_level_sounds(GameObject& managers, MoneyController& money);

// The jet's object (it holds the particle emitter) plays `loop` at `level` while it sprays.
void add_jet_sound(GameObject& jet, std::shared_ptr<AudioClip> loop, float level);

}  // namespace salon::content
