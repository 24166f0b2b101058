// The heaviest logic frames of a level, drawing excluded (no renderer runs): the foam
// completion that re-tweens every bubble of the coat, the rinse's completion passes (every
// hit past the threshold walks the coat again) while the water nozzle is held on the dog, and
// the 250-coin burst alone and with the showroom's entry (which also saves the photo). Each
// iteration builds a fresh level; the reported time is the worst single frame (engine frame: game
// hooks, physics, tweens, particles and their hits). The completions run at the level's own
// coat and at two and four times as many bubbles (the argument), held nozzle and all.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "content/foam_bubbles.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "game/bathing/bubble_hit.h"
#include "game/bathing/hit_foam.h"
#include "game/bathing/hit_water.h"
#include "game/bathing/shower_controller.h"
#include "game/bathing/soap_controller.h"
#include "game/bathing/wash_controller.h"
#include "game/economy/money_controller.h"
#include "game/flow/state_manager.h"
#include "game/flow/ui_controller.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/tween.h"

namespace salon {
namespace {

class Level {
 public:
  Level() {
    char name[] = "/tmp/salon-bench-XXXXXX";
    dir_ = mkdtemp(name);
    engine::EngineConfig config;
    config.headless = true;
    config.data_dir = dir_;
    engine_ = std::make_unique<engine::Engine>(config);
    content::register_scenes(engine_->scene_list());
    engine_->start(content::kFirstLevelScene);
    frame();
  }
  ~Level() {
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }

  // One frame; returns its wall time in seconds.
  double frame() {
    const auto start = std::chrono::steady_clock::now();
    engine_->frame(1.0 / 60.0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The worst frame of the next `seconds` of game time.
  double worst_of(float seconds) {
    double worst = 0.0;
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      const double f = frame();
      worst = std::max(worst, f);
    }
    return worst;
  }
  void run(float seconds) { (void)worst_of(seconds); }
  void enter(GameState state) {
    StateManager::instance->UpdateGameState(state);
    run(1.5f);
  }
  engine::PointerInput& pointer() { return *engine_->system<engine::PointerInput>(); }
  static glm::vec2 screen_of(glm::vec3 world) {
    return glm::vec2(Camera::main()->world_to_screen(world, input::screen_size()));
  }
  // The level's coat, `times` as many bubbles over the same dog, wired to every tool.
  void thicken_the_coat(int times) {
    if (times <= 1) return;
    GameObject* coat = find_object("FoamBubbles");
    GameObject& dog = *coat->transform().parent();
    const int count = static_cast<int>(coat->transform().child_count()) * times;
    destroy(*coat);
    run(0.1f);
    std::vector<Ref<GameObject>> bubbles;
    for (GameObject* b : content::build_foam_bubbles(dog, count)) bubbles.emplace_back(b);
    for (GameObject* o : all_objects()) {
      if (auto* c = o->get_component<SoapController>()) c->bubbles = bubbles;
      if (auto* c = o->get_component<HitFoam>()) c->bubbles = bubbles;
      if (auto* c = o->get_component<ShowerController>()) c->bubbles = bubbles;
      if (auto* c = o->get_component<HitWater>()) c->bubbles = bubbles;
      if (auto* c = o->get_component<WashController>()) c->bubbles = bubbles;
    }
    coat_size_ = count;
  }
  [[nodiscard]] int coat_size() const { return coat_size_; }
  // Holds the pointer on the named tool for `seconds`; the worst frame meanwhile.
  double hold(const char* tool, float seconds) {
    const glm::vec2 grab = Level::screen_of(find_object(tool)->transform().position());
    pointer().press(grab);
    const double worst = worst_of(seconds);
    pointer().release(grab);
    run(0.5f);
    return worst;
  }
  // Strokes the dog until the bubble spreader has grown the whole coat.
  void foam_the_dog() {
    enter(GameState::Shower);
    const glm::vec3 centre = find_object("DogRig")->transform().position() + glm::vec3(0, 0.5f, 0);
    const glm::vec2 at = screen_of(centre) - glm::vec2(0, 150);
    pointer().press(at);
    // The spreader grows 20 bubbles a frame of stroking; a third more for frames off the dog.
    const int frames = std::max(150, coat_size_ / 15);
    for (int i = 0; i < frames; ++i) {
      pointer().move(at + glm::vec2(static_cast<float>(i % 30) * 3.0f, 0));
      frame();
    }
    pointer().release(at);
    run(1.5f);
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  int coat_size_ = 0;
};

template <class Hits>
Hits& hits_of_the_level() {
  for (GameObject* o : all_objects())
    if (auto* hits = o->get_component<Hits>()) return *hits;
  std::abort();
}

// The completion cases run on the shipped coat and on coats two and four times as thick,
// so a cost that grows with the bubble count shows as a growing row.
void at_each_coat_size(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

void FoamCompletion(benchmark::State& state) {
  for (auto _ : state) {
    Level level;
    level.thicken_the_coat(static_cast<int>(state.range(0)));
    level.enter(GameState::Shower);
    HitFoam* hits = nullptr;
    GameObject* bubble = nullptr;
    for (GameObject* o : all_objects()) {
      if (!hits) hits = o->get_component<HitFoam>();
      if (!bubble && o->compare_tag("Bubble")) bubble = o;
    }
    // One hit short of the threshold; the next frame's hit runs the pass over the whole coat.
    hits->hitCount = static_cast<int>(hits->bubbles.size()) - bathing::kBubblesLeftUnhit - 1;
    const auto start = std::chrono::steady_clock::now();
    hits->OnParticleCollision(*bubble);
    const double pass =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double worst = std::max(pass + level.frame(), level.worst_of(1.2f));
    state.SetIterationTime(worst);
  }
}
BENCHMARK(FoamCompletion)->Apply(at_each_coat_size);

// One nozzle held on the dog from one hit short of its station's threshold: every hit from
// there on asks for the completion pass again.
template <class Hits>
void completion_with_the_nozzle(benchmark::State& state, GameState station, const char* nozzle,
                                bool foamed_first) {
  for (auto _ : state) {
    Level level;
    level.thicken_the_coat(static_cast<int>(state.range(0)));
    if (foamed_first) level.foam_the_dog();
    level.enter(station);
    // The coat's own cost, for scale: the worst frame of a second of play before any hit.
    state.counters["idle_worst_ms"] = level.worst_of(1.0f) * 1e3;
    auto& hits = hits_of_the_level<Hits>();
    hits.hitCount = static_cast<int>(hits.bubbles.size()) - bathing::kBubblesLeftUnhit - 1;
    const int before = hits.hitCount;
    state.SetIterationTime(level.hold(nozzle, 3.0f));
    if (hits.hitCount <= before + 1) state.SkipWithError("the jet hit too few bubbles");
    state.counters["bubbles"] = static_cast<double>(hits.bubbles.size());
    state.counters["hits"] = hits.hitCount - before;
  }
}

void FoamCompletionWithTheNozzle(benchmark::State& state) {
  completion_with_the_nozzle<HitFoam>(state, GameState::Shower, "FoamNozzle", false);
}
BENCHMARK(FoamCompletionWithTheNozzle)->Apply(at_each_coat_size);

// The rinse, the water nozzle held on the foamed dog.
void RinseCompletion(benchmark::State& state) {
  completion_with_the_nozzle<HitWater>(state, GameState::Wash, "WaterNozzle", true);
}
BENCHMARK(RinseCompletion)->Apply(at_each_coat_size);

void RinseWithTheNozzle(benchmark::State& state) {
  for (auto _ : state) {
    Level level;
    level.foam_the_dog();
    level.enter(GameState::Wash);
    const glm::vec2 grab = Level::screen_of(find_object("WaterNozzle")->transform().position());
    level.pointer().press(grab);
    state.SetIterationTime(level.worst_of(8.0f));
    level.pointer().release(grab);
    level.run(0.5f);
  }
}
BENCHMARK(RinseWithTheNozzle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The showroom's entry frame also encodes and writes the 1024² after photo; this is the
// burst alone: 250 coin copies hop, then fly to the money logo.
void CoinBurst(benchmark::State& state) {
  for (auto _ : state) {
    Level level;
    level.run(0.5f);
    const auto start = std::chrono::steady_clock::now();
    MoneyController::instance->UpdateUIMoney(glm::vec3(540.0f, 960.0f, 0.0f), 500);
    const double burst =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(std::max(burst + level.frame(), level.worst_of(2.5f)));
  }
}
BENCHMARK(CoinBurst)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void ShowroomCoinBurst(benchmark::State& state) {
  for (auto _ : state) {
    Level level;
    level.enter(GameState::Acc);
    // The dressing's done press: 3 s of happy dog, then the showroom pays with the burst.
    UIController::instance->NewState();
    state.SetIterationTime(level.worst_of(6.0f));
  }
}
BENCHMARK(ShowroomCoinBurst)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace salon
