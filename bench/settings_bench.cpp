// Cost of the per-frame settings save on a frame where a value changed, and of the analytics
// append, on this machine's file system (both fsync or append synchronously on the main thread).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/analytics/analytics_client.h"
#include "engine/settings/settings_store.h"

namespace {

// A scratch directory for one benchmark, removed afterwards.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "salon-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

void BM_SettingsFlushAfterChange(benchmark::State& state) {
  ScratchDir dir;
  salon::engine::SettingsStore store(dir.path / "settings.json");
  for (int i = 0; i < state.range(0); ++i)
    store.set_int("levelFurniture item " + std::to_string(i), i);
  int money = 0;
  for (auto _ : state) {
    store.set_int("money", ++money);
    store.flush();
  }
}
BENCHMARK(BM_SettingsFlushAfterChange)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_AnalyticsFlushOfTenEvents(benchmark::State& state) {
  ScratchDir dir;
  salon::engine::AnalyticsClient client(dir.path / "analytics.jsonl");
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) client.report("Level_Start", {{"Trimming", i}});
    client.flush();
  }
}
BENCHMARK(BM_AnalyticsFlushOfTenEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
