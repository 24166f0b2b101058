// The mixer's per-frame cost: one 60 Hz frame (800 samples) with a busy scene's voices.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/sounds/sound_bank.h"
#include "engine/audio/audio_mixer.h"

namespace {

void BM_MixOneFrame(benchmark::State& state) {
  salon::engine::AudioMixer mixer(false);
  const auto voices = static_cast<int>(state.range(0));
  // Sources need no object to be mixed; the mixer only reads their volume and loop flag.
  std::vector<std::unique_ptr<salon::AudioSource>> sources;
  for (int i = 0; i < voices; ++i) {
    auto& s = sources.emplace_back(std::make_unique<salon::AudioSource>());
    s->loop = true;
    s->set_volume(0.5f);
    mixer.play(*s, salon::content::shaver_buzz());
  }
  std::vector<float> out(800);
  for (auto _ : state) {
    mixer.mix(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 800);
}
BENCHMARK(BM_MixOneFrame)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
