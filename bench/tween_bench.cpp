// The tween pass at payout scale: 20 000 scale tweens made and advanced per pass. Counts heap
// allocations too, since a steady stream of object tweens should allocate nothing.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Out of line, so the compiler does not pair the malloc inside with a delete it inlined.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace salon {
namespace {

constexpr int kTweens = 20000;
constexpr float kFrame = 1.0f / 60.0f;

engine::EngineConfig scratch_config() {
  engine::EngineConfig config;
  std::string pattern =
      (std::filesystem::temp_directory_path() / "salon-tween-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data())) config.data_dir = pattern;
  return config;
}

// A headless engine over a scratch data directory, with 20 000 bubbles.
struct Salon {
  Salon() : engine(scratch_config()), tweens(*engine.system<engine::TweenSystem>()) {
    engine.scene_list().add("Bench", [] {});
    engine.start(0);
    for (int i = 0; i < kTweens; ++i) bubbles.push_back(&create_object("Bubble"));
  }
  ~Salon() {
    std::error_code ec;
    std::filesystem::remove_all(engine.config().data_dir, ec);
  }
  // Grows the pool to its high-water mark, so the counters show the steady state.
  void warm_up() {
    for (GameObject* b : bubbles) tween::scale(*b, glm::vec3(1.0f), 0.0f);
    tweens.tweens(kFrame);
  }
  engine::Engine engine;
  engine::TweenSystem& tweens;
  std::vector<GameObject*> bubbles;
};

// Advancing: 20 000 live scale tweens (endless yoyos, so none ends), one pass per iteration.
void BM_AdvanceScaleTweens(benchmark::State& state) {
  Salon salon;
  for (GameObject* b : salon.bubbles) tween::scale(*b, glm::vec3(1.1f), 1.0f).set_loops(-1);
  salon.tweens.tweens(kFrame);  // the joining pass
  const long before = g_allocations.load();
  for (auto _ : state) salon.tweens.tweens(kFrame);
  state.counters["allocs_per_pass"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_AdvanceScaleTweens)->Unit(benchmark::kMicrosecond);

// The same work through the tweeny library: 20 000 endless back-and-forth scale tweens of
// 1 s, each value written to its bubble's scale, one 1/60 s step per iteration.
void BM_AdvanceScaleTweensTweeny(benchmark::State& state) {
  Salon salon;
  std::vector<tweeny::tween<float, float, float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i)
    tweens.push_back(tweeny::from(1.0f, 1.0f, 1.0f)
                         .to(1.1f, 1.1f, 1.1f)
                         .during(1000)
                         .via(tweeny::easing::quadraticOut));
  const long before = g_allocations.load();
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      auto& t = tweens[static_cast<std::size_t>(i)];
      const auto v = t.step(1.0f / 60.0f);
      salon.bubbles[static_cast<std::size_t>(i)]->transform().set_local_scale({v[0], v[1], v[2]});
      // Endless yoyo: turn round at either end.
      if (t.progress() >= 1.0f)
        t.backward();
      else if (t.progress() <= 0.0f)
        t.forward();
    }
  }
  state.counters["allocs_per_pass"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_AdvanceScaleTweensTweeny)->Unit(benchmark::kMicrosecond);

// Creating: 20 000 scale tweens per iteration; the pass that ends them is not timed.
void BM_CreateScaleTweens(benchmark::State& state) {
  Salon salon;
  salon.warm_up();
  long allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    for (GameObject* b : salon.bubbles) tween::scale(*b, glm::vec3(0.0f), 0.0f);
    allocations += g_allocations.load() - before;
    state.PauseTiming();
    salon.tweens.tweens(kFrame);
    state.ResumeTiming();
  }
  state.counters["allocs_per_tween"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * kTweens);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_CreateScaleTweens)->Unit(benchmark::kMicrosecond);

// A burst: 20 000 new scale tweens made and then advanced in one pass that starts them all
// (0.5 s tweens, so they stay live; the previous burst's are killed by their object's kill).
void BM_CreateAndAdvanceBurst(benchmark::State& state) {
  Salon salon;
  salon.warm_up();
  long allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    for (GameObject* b : salon.bubbles)
      tween::scale(*b, glm::vec3(1.0f), 0.5f).set_ease(tween::Ease::OutBack);
    salon.tweens.tweens(kFrame);
    salon.tweens.tweens(kFrame);
    allocations += g_allocations.load() - before;
    state.PauseTiming();
    for (int i = 0; i < 30; ++i) salon.tweens.tweens(kFrame);  // let them finish
    state.ResumeTiming();
  }
  state.counters["allocs_per_burst"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_CreateAndAdvanceBurst)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace salon
