// What a shot and a photo cost on a busy screen: the main view of a few hundred boxes, a
// UI of images and labels, drawn and read back at the phone's size; and a photo camera's
// 1024² render and read-back; and the frame that first shows such a photo on the UI.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/renderers.h"
#include "platform/ui.h"

namespace salon {
namespace {

struct BusyScene {
  BusyScene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    char name[] = "/tmp/salon-bench-XXXXXX";
    dir = mkdtemp(name);
    engine::EngineConfig config;
    config.data_dir = dir;
    engine = std::make_unique<engine::Engine>(config);
    engine::GlContextOptions options;
    options.headless = true;
    render = &engine->add_system<engine::RenderSystem>(options);
    engine->scene_list().add("Busy", [this] { build(); });
    engine->start(0);
    engine->frame(1.0 / 60.0);
  }
  ~BusyScene() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  void build() {
    GameObject& cam = create_object("Main");
    main = &cam.add_component<Camera>();
    main->is_main = true;
    auto mesh = meshes::make_sphere(0.5f, 16, 10);
    auto material =
        std::make_shared<Material>(ShaderKind::ToonLit, glm::vec4(1.0f, 0.48f, 0.42f, 1));
    for (int i = 0; i < 300; ++i) {
      GameObject& o = create_object("Ball");
      o.transform().set_position({(i % 20) * 0.6f - 6.0f, (i / 20) * 0.6f - 4.5f, 12.0f});
      auto& r = o.add_component<MeshRenderer>();
      r.mesh = mesh;
      r.shared_material = material;
    }
    GameObject& canvas = create_object("Canvas");
    canvas.add_component<UICanvas>();
    for (int i = 0; i < 30; ++i) {
      GameObject& o = create_object("Button", &canvas);
      auto& rect = o.add_component<RectElement>();
      rect.size = {150, 150};
      rect.anchored_position = {(i % 6) * 170.0f - 425.0f, (i / 6) * 170.0f - 700.0f};
      o.add_component<Image>();
      if (i % 6 == 0) o.add_component<Text>().text = "$" + std::to_string(1000 + i);
    }
    // Shown only by the photo case.
    GameObject& frame = create_object("PhotoFrame", &canvas);
    frame.add_component<RectElement>().size = {800, 800};
    photo_frame = &frame.add_component<Image>();
    frame.set_active(false);
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* render = nullptr;
  Camera* main = nullptr;
  Image* photo_frame = nullptr;
};

void BM_CaptureScreen(benchmark::State& state) {
  BusyScene scene;
  for (auto _ : state) {
    scene.engine->frame(1.0 / 60.0);  // a new frame, so the capture draws again
    auto image = rendering::capture_screen();
    benchmark::DoNotOptimize(image->pixels().data());
  }
}
BENCHMARK(BM_CaptureScreen)->Unit(benchmark::kMillisecond);

void BM_RenderCamera1024(benchmark::State& state) {
  BusyScene scene;
  for (auto _ : state) {
    auto image = rendering::render_camera(*scene.main, 1024, 1024);
    benchmark::DoNotOptimize(image->pixels().data());
  }
}
BENCHMARK(BM_RenderCamera1024)->Unit(benchmark::kMillisecond);

// The frame that first shows a photo of 1024² on the UI, as the showroom's reward does. Arg 0:
// the image arrives as pixels only, so that frame sends them to the GPU; arg 1: it arrives as
// the photo thread hands it back, with the texture it was drawn into.
void BM_FirstFrameShowingAPhoto(benchmark::State& state) {
  BusyScene scene;
  const bool kept = state.range(0) == 1;
  const auto pixels_only = rendering::render_camera(*scene.main, 1024, 1024);
  scene.photo_frame->game_object().set_active(true);
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<Texture> photo;
    if (kept) {
      photo = rendering::render_camera_async(*scene.main, 1024, 1024, nullptr);
      scene.render->deliver_captures(true);
    } else {
      photo = pixels_only->copy();  // a texture the GPU has not seen
    }
    scene.photo_frame->picture = std::make_shared<Picture>(photo);
    scene.engine->frame(1.0 / 60.0);
    state.ResumeTiming();
    auto image = rendering::capture_screen();
    benchmark::DoNotOptimize(image->pixels().data());
  }
  state.SetLabel(kept ? "kept texture" : "uploaded");
}
BENCHMARK(BM_FirstFrameShowingAPhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A window's per-frame pass over the UI that is switched off, once all of it is on the GPU:
// what it costs every frame after the present. Arg: hidden elements (half images, half
// labels), under panels that are switched off.
void BM_HiddenUIPassWhenReady(benchmark::State& state) {
  BusyScene scene;
  GameObject& canvas = *scene.photo_frame->game_object().transform().parent();
  GameObject& panel = create_object("Hidden", &canvas);
  panel.add_component<RectElement>().size = {1080, 1920};
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& o = create_object("Item", &panel);
    auto& rect = o.add_component<RectElement>();
    rect.size = {100.0f + i % 7, 60};
    if (i % 2 == 0)
      o.add_component<Image>();
    else
      o.add_component<Text>().text = "$" + std::to_string(i * 25);
  }
  panel.set_active(false);
  scene.engine->frame(1.0 / 60.0);
  while (!scene.render->upload_hidden_ui(std::numeric_limits<double>::infinity())) {
  }
  for (auto _ : state) benchmark::DoNotOptimize(scene.render->upload_hidden_ui(0.5));
}
BENCHMARK(BM_HiddenUIPassWhenReady)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace salon
