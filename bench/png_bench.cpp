// Photo costs: reading a 1024² target back and encoding it as PNG.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/backend/gl_context.h"
#include "engine/render/png_codec.h"
#include "engine/render/renderer.h"
#include "platform/mesh_builders.h"

namespace salon::engine {
namespace {

// Something like a photo: smooth gradients, a few shapes and a little grain.
Texture photo_like(int size) {
  // The seed and the arithmetic are fixed, so the benchmarks that call this all work on the same
  // pixels, run after run.
  Texture t(size, size);
  auto pixels = t.edit_pixels();
  unsigned grain = 12345;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Unsigned overflow wraps modulo 2^32, which this generator relies on. The noise takes the
      // top bits because the low bits of such a sequence repeat after short periods.
      grain = grain * 1664525u + 1013904223u;
      const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
      // A disc with a radius of a quarter of the image: at size 1024, 256 pixels around (512,
      // 460.8). Its hard edge breaks up the gradients.
      const float blob = std::hypot(u - 0.5f, v - 0.45f) < 0.25f ? 1.0f : 0.0f;
      const int noise = static_cast<int>(grain >> 29);  // 0..7
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
      // The weights keep each channel within a byte, as converting an out-of-range float would be
      // undefined. Inside the disc u stays below 0.75, so red peaks under 191 + 30 + 7 = 228;
      // green stays between 112 and 252.
      p[0] = static_cast<std::uint8_t>(191 + 40 * blob * u + noise);
      p[1] = static_cast<std::uint8_t>(232 - 120 * blob + 20 * v);
      p[2] = static_cast<std::uint8_t>(220 - 100 * blob * v + noise);
      p[3] = 255;
    }
  }
  return t;
}

void BM_EncodePng1024(benchmark::State& state) {
  const Texture image = photo_like(1024);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto png = encode_png(image);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_EncodePng1024)->Unit(benchmark::kMillisecond);

// The main thread's photo without helper threads: 64-row strips, one per frame. Reports the
// longest single step (what a frame pays) next to the whole encode, and the file's size.
void BM_EncodePng1024InSteps(benchmark::State& state) {
  const Texture image = photo_like(1024);
  std::size_t bytes = 0;
  double longest_ms = 0, whole_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // 1024 / 64 = 16 strips. The constructor and take() count towards whole_ms but not towards the
    // longest step, so the steps alone need not add up to the whole.
    PngStepEncoder encoder(image.pixels(), image.width(), image.height(), 1024 / 64);
    double longest = 0;
    for (bool done = false; !done;) {
      const auto before = std::chrono::steady_clock::now();
      done = encoder.step();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - before)
                                      .count());
    }
    const auto png = encoder.take();
    whole_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The worst step over all iterations, not a mean: a single slow one sets it. whole_ms is
    // summed here and divided by the iteration count below.
    longest_ms = std::max(longest_ms, longest);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_kib"] = static_cast<double>(bytes) / 1024.0;
  state.counters["longest_step_ms"] = longest_ms;
  state.counters["whole_ms"] = whole_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EncodePng1024InSteps)->Unit(benchmark::kMillisecond);

void BM_DecodePng1024(benchmark::State& state) {
  // Encoded once, before the loop, so only decoding is timed.
  const auto png = encode_png(photo_like(1024));
  Texture into;
  for (auto _ : state) {
    const bool ok = decode_png(png, into);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);

void BM_ReadPixels1024(benchmark::State& state) {
  GlContextOptions options;
  options.headless = true;
  // The screen can be tiny because the benchmark reads from its own 1024² target.
  options.screen_size = {64, 64};
  std::string error;
  auto context = GlContext::create(options, &error);
  if (!context) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    // Declared after the context, so the renderer, target and mesh are destroyed before it, while
    // their GL context still exists.
    Renderer renderer(*context);
    RenderTarget target(1024, 1024);
    const auto sphere = meshes::make_sphere(1.0f, 24, 12);
    const Material material(ShaderKind::ToonLit, {1.0f, 0.5f, 0.4f, 1.0f});
    View view;
    view.view = view_matrix(glm::vec3(0, 0, -3), glm::quat(1, 0, 0, 0));
    // The item holds plain pointers to the mesh and material, so both must outlive the render
    // call.
    view.items.push_back(DrawItem{sphere.get(), &material, glm::mat4(1.0f), {}, {}});
    // Drawn once, outside the loop: the iterations repeat only the read-back, into the same
    // texture.
    renderer.render(view, target);
    Texture into;
    for (auto _ : state) {
      renderer.read_pixels(target, into);
      benchmark::DoNotOptimize(into.pixels().data());
    }
  }
}
BENCHMARK(BM_ReadPixels1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace salon::engine
