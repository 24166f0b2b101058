#pragma once
// The running engine's services, reached by the platform's free functions. The Engine owns
// every service and fills this table; tests that build a service alone use it directly.

#include <filesystem>

namespace salon::engine {

class SettingsStore;
class AnalyticsClient;
class RandomSource;
class Haptics;
class AudioMixer;
class SaveProblems;

struct Services {
  std::filesystem::path data_dir;
  SettingsStore* settings = nullptr;
  AnalyticsClient* analytics = nullptr;
  RandomSource* random = nullptr;
  Haptics* haptics = nullptr;
  AudioMixer* audio = nullptr;
  SaveProblems* save_problems = nullptr;
};

// The running engine's services. Each entry is null while no engine provides it; the
// platform functions assert on a missing entry.
[[nodiscard]] Services& services();

}  // namespace salon::engine
