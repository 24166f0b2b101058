#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "platform/log.h"

namespace salon::engine {
namespace {
constexpr int kChannels = 2;
constexpr std::int64_t kFrameBytes = kChannels * sizeof(float);
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn(std::string("audio: no sound output (") + SDL_GetError() +
              "); sounds keep their timing but are silent");
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::string_view(driver) == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 512;  // the device's own buffer; about 11 ms
  want.callback = nullptr;
  // No changes allowed: SDL converts our 48 kHz stereo float to whatever the hardware takes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (id == 0) {
    log::warn(std::string("audio: cannot open the output device (") + SDL_GetError() +
              "); sounds keep their timing but are silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(id));
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(id_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::set_paused(bool paused) {
  SDL_PauseAudioDevice(id_, paused ? 1 : 0);
  if (paused) SDL_ClearQueuedAudio(id_);
}

std::int64_t AudioDevice::queued() const {
  return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(id_)) / kFrameBytes;
}

void AudioDevice::push(std::span<const float> interleaved) {
  if (interleaved.empty()) return;
  if (SDL_QueueAudio(id_, interleaved.data(), static_cast<Uint32>(interleaved.size_bytes())) != 0) {
    // Out of memory inside SDL; a lost chunk is only a gap in the sound.
    SDL_ClearError();
  }
}

void AudioDevice::queue(std::span<const float> mono) {
  const std::int64_t ahead = queued();
  if (ahead > kMaxLead) return;  // the game clock ran ahead of the device; skip this chunk

  interleaved_.clear();
  if (ahead < kMinLead)
    interleaved_.resize(static_cast<std::size_t>(kTargetLead - ahead) * kChannels, 0.0f);
  interleaved_.reserve(interleaved_.size() + mono.size() * kChannels);
  for (float s : mono) {
    interleaved_.push_back(s);
    interleaved_.push_back(s);
  }
  push(interleaved_);
}

}  // namespace salon::engine
