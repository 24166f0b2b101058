// The real game, measured: a level load, a drawn 1080×1920 frame (and one with the scene at a
// share of the screen), the showroom photo's cost to the main thread, and our PNG encoder and
// decoder against stb_image_write, stb_image and libpng's defaults on the same real 1024² photo
// of the level and 1080×1920 menu frame.

#include <benchmark/benchmark.h>
#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"
#include "engine/render/png_codec.h"
#include "engine/render/render_system.h"
#include "game/photos/screenshot_handler.h"
#include "platform/renderers.h"
#include "support/headless_game.h"

namespace salon {
namespace {

double now_ms() { return engine::wall_ms(); }

// The game as `salon --headless` runs it, at the first level's menu.
struct Game : bench::HeadlessGame {
  Game() : HeadlessGame({1080, 1920}) {
    for (int i = 0; i < 10; ++i) engine->frame(1.0 / 60.0);
    engine->finish_background_work();
  }
  // The photo camera's real 1024² image of the level.
  [[nodiscard]] std::shared_ptr<Texture> photo() const {
    return rendering::render_camera(*ScreenshotHandler::instance->myCamera, 1024, 1024);
  }
};

Game& game() {
  static Game g;
  return g;
}

void BM_LevelLoad(benchmark::State& state) {
  Game& g = game();
  for (auto _ : state) {
    g.engine->request_load(content::kFirstLevelScene);
    const double t0 = now_ms();
    g.engine->frame(1.0 / 60.0);  // the load happens at the end of this frame
    state.SetIterationTime((now_ms() - t0) / 1000.0);
    state.PauseTiming();
    g.engine->frame(1.0 / 60.0);  // the level's first frame (menu set-up, before photo)
    g.engine->finish_background_work();
    state.ResumeTiming();
  }
  state.counters["first_load_ms"] = g.first_load_ms;
}
BENCHMARK(BM_LevelLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrawnFrame1080x1920(benchmark::State& state) {
  bench::time_drawn_frames(state, *game().render);
}
BENCHMARK(BM_DrawnFrame1080x1920)->Unit(benchmark::kMillisecond);

// The level's frame drawn with the 3D scene at a share of each side (percent) on a screen of
// that width (a phone's portrait), the stretch over the screen included.
void BM_DrawnFrameSceneScale(benchmark::State& state) {
  Game& g = game();
  const int width = static_cast<int>(state.range(0));
  engine::GlContext& context = g.render->context();
  if (!context.set_screen_size({width, width * 16 / 9})) {
    state.SkipWithError("cannot resize the screen");
    return;
  }
  context.set_scene_scale(static_cast<float>(state.range(1)) / 100.0f);
  bench::draw_frame(*g.render);
  bench::time_drawn_frames(state, *g.render);
  context.set_scene_scale(1.0f);
  (void)context.set_screen_size({1080, 1920});
}
BENCHMARK(BM_DrawnFrameSceneScale)
    ->ArgsProduct({{540, 1080}, {100, 75, 50}})
    ->Unit(benchmark::kMillisecond);

// The main thread's share of the showroom photo: the capture call, handing the image over
// once the GPU is done, and the saved file's completion. The GPU's time and the worker's
// encoding and writing are waited for untimed.
void BM_ShowroomPhotoMainThread(benchmark::State& state) {
  Game& g = game();
  ScreenshotHandler& photos = *ScreenshotHandler::instance;
  double capture = 0.0, capture_cpu = 0.0, handover = 0.0, completion = 0.0;
  for (auto _ : state) {
    const double t0 = now_ms(), c0 = engine::thread_cpu_ms();
    auto picture = photos.CaptureScreen(true);
    const double captured = now_ms() - t0;
    capture_cpu += engine::thread_cpu_ms() - c0;
    double handed = 0.0, completed = 0.0;
    while (g.render->captures_in_flight() > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const double t1 = now_ms();
      g.render->deliver_captures(false);
      handed += now_ms() - t1;
    }
    while (g.engine->jobs().pending() > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const double t1 = now_ms();
      g.engine->jobs().run_completions();
      completed += now_ms() - t1;
    }
    state.SetIterationTime((captured + handed + completed) / 1000.0);
    capture += captured;
    handover += handed;
    completion += completed;
    benchmark::DoNotOptimize(picture.get());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["capture_ms"] = capture / n;
  state.counters["capture_cpu_ms"] = capture_cpu / n;
  state.counters["handover_ms"] = handover / n;
  state.counters["completion_ms"] = completion / n;
}
BENCHMARK(BM_ShowroomPhotoMainThread)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- PNG on the real photo and the real menu screen ----------------------------------------
// Argument 0 is the photo camera's 1024² image of the level, 1 the 1080×1920 menu frame; each
// coder's file size is its file_kib counter. libpng runs with its defaults (zlib level 6, a
// filter chosen per row): the size to match.

std::shared_ptr<Texture> png_subject(int which) {
  static std::shared_ptr<Texture> images[2];
  if (!images[which]) {
    Game& g = game();
    images[which] = which == 0 ? g.photo() : g.render->capture_screen();
  }
  return images[which];
}

void BM_PngEncode_Ours(benchmark::State& state) {
  const auto image = png_subject(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto png = engine::encode_png(*image);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_PngEncode_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PngEncode_StbImageWrite(benchmark::State& state) {
  const auto image = png_subject(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  stbi_flip_vertically_on_write(1);  // textures keep the bottom row first
  std::vector<std::uint8_t> png;
  const auto append = [](void* into, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(into);
    out->insert(out->end(), static_cast<std::uint8_t*>(data),
                static_cast<std::uint8_t*>(data) + size);
  };
  for (auto _ : state) {
    png.clear();
    stbi_write_png_to_func(append, &png, image->width(), image->height(), 4, image->pixels().data(),
                           image->width() * 4);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_PngEncode_StbImageWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PngEncode_LibpngDefault(benchmark::State& state) {
  const auto image = png_subject(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> png;
  const auto append = [](png_structp p, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
    out->insert(out->end(), data, data + size);
  };
  for (auto _ : state) {
    png.clear();
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
      png_destroy_write_struct(&p, &info);
      state.SkipWithError("libpng failed");
      return;
    }
    png_set_write_fn(p, &png, append, nullptr);
    png_set_IHDR(p, info, static_cast<png_uint_32>(image->width()),
                 static_cast<png_uint_32>(image->height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, info);
    const std::size_t row_bytes = static_cast<std::size_t>(image->width()) * 4;
    for (int y = image->height() - 1; y >= 0; --y)  // top row first in the file
      png_write_row(p, image->pixels().data() + static_cast<std::size_t>(y) * row_bytes);
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_kib"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_PngEncode_LibpngDefault)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PngDecode_Ours(benchmark::State& state) {
  const auto png = engine::encode_png(*png_subject(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    engine::PngImage image;
    std::string why;
    const bool ok = engine::decode_png(png, image, {}, why);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.counters["file_kib"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_PngDecode_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PngDecode_StbImage(benchmark::State& state) {
  const auto png = engine::encode_png(*png_subject(static_cast<int>(state.range(0))));
  stbi_set_flip_vertically_on_load(1);
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.counters["file_kib"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_PngDecode_StbImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace salon
