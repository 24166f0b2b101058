/*
 * Keeps the first SDL haptic device that can rumble and plays a fixed light pulse on it, at most
 * one between two begin_frame calls. Without a device the pulses are still counted.
 */
#include "engine/haptics/haptics.h"

#include <SDL.h>

#include <string>

#include "platform/log.h"

namespace salon::engine {
namespace {

// A light tap: a fifth of full strength for 20 ms.
constexpr float kLightStrength = 0.2f;
constexpr Uint32 kLightMilliseconds = 20;

}  // namespace

// Created only after the haptic subsystem has started, so its destructor balances that start. The
// device is closed before the subsystem quits.
struct Haptics::Device {
  SDL_Haptic* haptic = nullptr;
  ~Device() {
    if (haptic) SDL_HapticClose(haptic);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
};

Haptics::Haptics() = default;

Haptics::Haptics(bool use_device) {
  if (!use_device) return;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    log::info(std::string("no haptics: ") + SDL_GetError());
    return;
  }
  auto device = std::make_unique<Device>();
  for (int i = 0; i < SDL_NumHaptics() && !device->haptic; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      device->haptic = haptic;
    } else {
      SDL_HapticClose(haptic);
    }
  }
  // When none can rumble, the local Device is destroyed on return and shuts the subsystem down
  // again.
  if (device->haptic) device_ = std::move(device);
}

Haptics::~Haptics() = default;

void Haptics::light_impact() {
  if (pulsed_this_frame_) return;
  // Marked and counted before playing, so a pulse that fails still uses up the frame.
  pulsed_this_frame_ = true;
  ++pulse_count_;
  if (device_ && SDL_HapticRumblePlay(device_->haptic, kLightStrength, kLightMilliseconds) != 0) {
    log::warn(std::string("haptic pulse failed: ") + SDL_GetError());
  }
}

}  // namespace salon::engine
