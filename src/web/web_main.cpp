// The browser's entry point. The page (index.html) has mounted the data directory from the
// browser's storage before main runs; here the game starts with the page's query arguments
// and is driven by the browser's frames. Everything here is on the page's one thread.

#include <SDL.h>
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/game_app.h"
#include "app/script/core_verbs.h"
#include "app/script/scene_lookup.h"
#include "app/script/state_verbs.h"
#include "app/script/ui_verbs.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/files/atomic_write.h"
#include "engine/render/render_system.h"
#include "game/flow/game_state_names.h"
#include "game/flow/state_manager.h"
#include "game/photos/photo_viewer.h"
#include "game/photos/screenshot_handler.h"
#include "web/web_page.h"

extern "C" const char* salon_web_frames();

namespace salon::web {
namespace {

std::unique_ptr<app::GameRun> g_run;
bool g_first_frame_told = false;

// The game's own time in each frame (logic and draw submission), by the state it was in.
struct FrameTimes {
  std::map<std::string, std::vector<float>> by_state;
  // The photo's frames one by one, with where each one's time went.
  nlohmann::json photo_frames = nlohmann::json::array();
  void add(const std::string& state, double ms) {
    auto& list = by_state[state.empty() ? "Start-up" : state];
    if (list.size() < 100000) list.push_back(static_cast<float>(ms));
  }
};
FrameTimes g_frame_times;

std::string current_state() {
  if (StateManager::instance) return game_state_name(StateManager::instance->eState);
  return {};
}

int saved_photos() {
  return ScreenshotHandler::instance ? ScreenshotHandler::instance->SavedPictureCount : 0;
}

// The after photo's frames are summed up on their own, as "Photo": from the frame that enters
// the showroom (which draws the photo) to the one after which its file is saved (the read-back
// and the encoding, which this page does on its one thread, come in between). Leaving the
// showroom ends them too, saved or not.
std::optional<int> g_photos_before;

// A frame's time by the engine's phases and its named parts (the photo's draw, its
// read-back, the PNG's steps), rounded to 0.01 ms.
nlohmann::json frame_parts(double ms) {
  const auto round = [](double v) { return std::round(v * 100.0) / 100.0; };
  nlohmann::json out = {{"ms", round(ms)}};
  const auto& last = g_run->engine().frame_stats().last();
  if (!last) return out;
  out["logic"] = round(last->logic_ms);
  out["load"] = round(last->load_ms);
  out["draw"] = round(last->draw_ms);
  out["audio"] = round(last->audio_ms);
  out["persist"] = round(last->persist_ms);
  for (const engine::FramePart& part : last->parts) out[part.name] = round(part.ms);
  return out;
}

bool timed_frame(app::FrameDriver& driver) {
  const std::string state = current_state();
  const int photos = saved_photos();
  const double start = emscripten_get_now();
  const bool goes_on = driver.frame();
  const double ms = emscripten_get_now() - start;
  const std::string now = current_state();
  if (now == "Showroom" && state != now) g_photos_before = photos;
  if (g_photos_before) {
    g_frame_times.add("Photo", ms);
    g_frame_times.photo_frames.push_back(frame_parts(ms));
    if (now != "Showroom" || saved_photos() > *g_photos_before) g_photos_before.reset();
  } else {
    g_frame_times.add(state, ms);
  }
  return goes_on;
}

void after_frame() {
  salon_page_frame_done(current_state().c_str());
  if (g_first_frame_told) return;
  g_first_frame_told = true;
  salon_page_first_frame();
}

void stopped(int status) {
  const int exit_status = g_run->finish(status);
  salon_page_frames(salon_web_frames());
  salon_page_stopped(exit_status);
}

#ifndef SALON_WEB_DEMO
void browser_frame(void* /*unused*/) {
  const bool goes_on = timed_frame(g_run->driver());
  after_frame();
  if (!goes_on) {
    emscripten_cancel_main_loop();
    stopped(0);
  }
}
#endif

#ifdef SALON_WEB_DEMO
// Hands each frame of the script back to the browser and goes on at its next frame, so the
// page draws and stays responsive while the script's actions wait in their own loops, and
// the frames come at the browser's pace as the game's own do.
class YieldingDriver : public app::FrameDriver {
 public:
  explicit YieldingDriver(app::FrameDriver& inner) : inner_(inner) {}
  bool frame() override {
    const bool goes_on = timed_frame(inner_);
    after_frame();
    salon_page_next_frame();
    return goes_on;
  }
  [[nodiscard]] float clock() const override { return inner_.clock(); }
  [[nodiscard]] std::string stop_reason() const override { return inner_.stop_reason(); }
  [[nodiscard]] bool scene_started() const override { return inner_.scene_started(); }

 private:
  app::FrameDriver& inner_;
};
#endif

std::optional<std::string> query(const char* name) {
  char buffer[64];
  const int length = salon_page_query(name, buffer, sizeof buffer);
  if (length < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

// The page's query arguments as the command line the native game would get.
std::variant<app::Options, app::UsageError> page_options() {
  std::vector<std::string> args{"salon", "--data-dir", kDataDir};
  for (const char* name : {"level", "seed", "scene-scale"}) {
    if (auto value = query(name)) {
      args.push_back(std::string("--") + name);
      args.push_back(*value);
    }
  }
#ifdef SALON_WEB_DEMO
  args.push_back("--script");
  args.push_back(kDemoScript);
#endif
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return app::parse_command_line(static_cast<int>(argv.size()), argv.data());
}

void storage_written(const std::filesystem::path& /*path*/) { salon_page_storage_changed(); }

}  // namespace
}  // namespace salon::web

// ---- What the page's window.salon calls ----------------------------------------------------

extern "C" {

// Per state (and "Photo"): frames, median, 99th percentile, longest and total in ms, as JSON.
EMSCRIPTEN_KEEPALIVE const char* salon_web_frames() {
  static std::string text;
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [state, recorded] : salon::web::g_frame_times.by_state) {
    std::vector<float> list = recorded;
    std::sort(list.begin(), list.end());
    const auto at = [&](double q) {
      return list[std::min(list.size() - 1, static_cast<std::size_t>(q * (list.size() - 1) + 0.5))];
    };
    out[state] = {{"frames", list.size()},
                  {"median_ms", at(0.5)},
                  {"p99_ms", at(0.99)},
                  {"max_ms", list.back()},
                  {"total_ms", std::accumulate(list.begin(), list.end(), 0.0)}};
  }
  if (out.contains("Photo")) out["Photo"]["each"] = salon::web::g_frame_times.photo_frames;
  text = out.dump();
  return text.c_str();
}

// The named object's screen point in CSS pixels of the canvas (origin top left), written to
// xy; 0 and the reason in salon_web_error() when it has none.
EMSCRIPTEN_KEEPALIVE int salon_web_point(const char* name, float* xy) {
  using namespace salon;
  auto found = app::find_named(name);
  if (auto* why = std::get_if<std::string>(&found)) {
    salon::web::set_error(*why);
    return 0;
  }
  auto at = app::screen_point_of(*std::get<GameObject*>(found));
  if (auto* why = std::get_if<std::string>(&at)) {
    salon::web::set_error(*why);
    return 0;
  }
  auto* render = web::g_run ? web::g_run->engine().system<engine::RenderSystem>() : nullptr;
  if (!render) {
    salon::web::set_error("the game has not started");
    return 0;
  }
  const glm::vec2 css = web::screen_to_css(render->context(), std::get<glm::vec2>(at));
  xy[0] = css.x;
  xy[1] = css.y;
  return 1;
}

// The game's clock as the page sees it between frames, as JSON: game seconds, frames so far,
// whether the app is in the background, whether the mixer is paused (null without one).
EMSCRIPTEN_KEEPALIVE const char* salon_web_clock() {
  static std::string text;
  nlohmann::json out = nullptr;
  if (salon::web::g_run) {
    auto& engine = salon::web::g_run->engine();
    const auto* mixer = engine.system<salon::engine::AudioMixer>();
    out = {{"seconds", engine.clock().now()},
           {"frame", engine.clock().frame_count()},
           {"background", engine.in_background()},
           {"mixerPaused", mixer ? nlohmann::json(mixer->paused()) : nlohmann::json(nullptr)}};
  }
  text = out.dump();
  return text.c_str();
}

// The game's screen and the canvas's drawable area, in pixels, as JSON [w, h, w, h].
EMSCRIPTEN_KEEPALIVE const char* salon_web_screen() {
  static std::string text;
  auto* render = salon::web::g_run
                     ? salon::web::g_run->engine().system<salon::engine::RenderSystem>()
                     : nullptr;
  nlohmann::json out = nullptr;
  if (render) {
    const glm::ivec2 screen = render->context().screen_size();
    const glm::ivec2 drawable = render->context().drawable_size();
    out = {screen.x, screen.y, drawable.x, drawable.y};
  }
  text = out.dump();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* salon_web_error() { return salon::web::last_error().c_str(); }

}  // extern "C"

int main() {
  using namespace salon;
  // Each line reaches the console when printed: the program never exits, so a buffer would
  // keep its lines.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  engine::set_written_listener(&web::storage_written);
  // The album's viewer offers its photo through the page (a share sheet or a download).
  PhotoViewer::download = [](const std::string& file_name) {
    salon_page_download(file_name.c_str());
  };
  auto options = web::page_options();
  if (auto* error = std::get_if<app::UsageError>(&options)) {
    std::fprintf(stderr, "salon: %s\n", error->message.c_str());
    salon_page_stopped(2);
    return 2;
  }
  app::Options& chosen = std::get<app::Options>(options);
#ifdef SALON_WEB_DEMO
  // The demo yields once a frame itself; SDL would otherwise also yield inside each buffer
  // swap, deep in the frame, where this program cannot pause.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  // As the native demo: the same steps whatever the page's frame rate, and the shots it
  // names land in the data directory.
  chosen.step = app::kDefaultStep;
  chosen.station_lines = true;
#endif
  if (::chdir(web::kDataDir) != 0) std::perror("salon: cannot enter the data directory");
  auto started = app::GameRun::start(chosen);
  if (auto* status = std::get_if<int>(&started)) {
    salon_page_stopped(*status);
    return *status;
  }
  web::g_run = std::move(std::get<std::unique_ptr<app::GameRun>>(started));
#ifdef SALON_WEB_DEMO
  web::YieldingDriver driver(web::g_run->driver());
  int status = 0;
  if (auto failure = app::run_script(*web::g_run->script(), driver)) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    status = 1;
  }
  web::stopped(status);
  return status;
#else
  // The browser calls a frame at each of its own (0: its display's rate); main returns at once.
  emscripten_set_main_loop_arg(&web::browser_frame, nullptr, 0, 0);
  return 0;
#endif
}
