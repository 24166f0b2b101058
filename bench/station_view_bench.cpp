// The level drawn from each station's own view, as a player reaches it (the menu, the shop,
// the six stations and the showroom), at a phone's two portrait sizes: the draw's cost, and
// what the software GPU is given to rasterize. The fragment counters are the screen area of
// the opaque triangles that face the camera and lie in the view, before the depth test: the
// room's share (everything under "Salon") and the fur coat's, with their triangle counts.

#include <benchmark/benchmark.h>

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/render/view.h"
#include "engine/scene/world.h"
#include "game/flow/state_manager.h"
#include "game/flow/ui_controller.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/renderers.h"
#include "support/headless_game.h"

namespace salon {
namespace {

constexpr glm::ivec2 kWalkScreen{270, 480};  // small while the level is played to a station

struct Game : bench::HeadlessGame {
  Game() : HeadlessGame(kWalkScreen) { play(1.0f); }
  void play(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.1f) engine->frame(0.1);
    engine->finish_background_work();
  }

  int station = 0;
};

Game& game() {
  static Game g;
  return g;
}

// In the order a player meets them; each is reached from the one before.
enum Station {
  kMenu,
  kShop,
  kTrimming,
  kColouring,
  kSoaping,
  kRinsing,
  kDrying,
  kDressing,
  kShowroom
};
constexpr std::array<const char*, 9> kStationNames = {"menu",      "shop",     "trimming",
                                                      "colouring", "soaping",  "rinsing",
                                                      "drying",    "dressing", "showroom"};

void step_to(Game& g, int station) {
  if (station < g.station) {
    g.engine->request_load(content::kFirstLevelScene);
    g.play(1.0f);
    g.station = kMenu;
  }
  while (g.station < station) {
    UIController& ui = *UIController::instance;
    switch (++g.station) {
      case kShop:
        ui.GoUpgrade();
        break;
      case kTrimming:
        ui.GoMenu();
        g.play(0.5f);
        ui.StartButton();
        break;
      default:
        ui.NewState();  // the done button
        break;
    }
    g.play(4.0f);  // the routines between stations and the camera's blend
  }
}

// ---- What the rasterizer is given ----------------------------------------------------------

// The builders' winding: +1 when a triangle's (b - a) × (c - a) points out of the mesh.
float builder_winding() {
  const auto box = meshes::make_box();
  const auto& p = box->positions();
  const auto& i = box->indices();
  const glm::vec3 n = glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]);
  return glm::dot(n, box->normals()[i[0]]) > 0.0f ? 1.0f : -1.0f;
}

// Screen area in pixels of a clip-space triangle's part inside the view volume.
double clipped_area(std::vector<glm::vec4> poly, glm::vec2 screen) {
  for (int plane = 0; plane < 6 && !poly.empty(); ++plane) {
    const auto distance = [plane](const glm::vec4& v) {
      const float s = plane % 2 == 0 ? 1.0f : -1.0f;
      return v.w + s * v[plane / 2];
    };
    std::vector<glm::vec4> out;
    for (std::size_t k = 0; k < poly.size(); ++k) {
      const glm::vec4& a = poly[k];
      const glm::vec4& b = poly[(k + 1) % poly.size()];
      const float da = distance(a), db = distance(b);
      if (da >= 0.0f) out.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    poly = std::move(out);
  }
  double twice = 0.0;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const glm::vec4& a = poly[k];
    const glm::vec4& b = poly[(k + 1) % poly.size()];
    const glm::vec2 pa = glm::vec2(a) / a.w * 0.5f * screen,
                    pb = glm::vec2(b) / b.w * 0.5f * screen;
    twice += static_cast<double>(pa.x) * pb.y - static_cast<double>(pb.x) * pa.y;
  }
  return std::abs(twice) * 0.5;
}

struct Tally {
  double fragments = 0.0;
  double triangles = 0.0;  // facing the camera, at least partly in view
};

void tally(const Mesh& mesh, const glm::mat4& model, const glm::mat4& view_projection,
           glm::vec3 eye, glm::vec2 screen, bool both_sides, Tally& into) {
  static const float winding = builder_winding();
  const auto& p = mesh.positions();
  const auto& idx = mesh.indices();
  std::vector<glm::vec3> world(p.size());
  for (std::size_t v = 0; v < p.size(); ++v) world[v] = glm::vec3(model * glm::vec4(p[v], 1.0f));
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const glm::vec3 a = world[idx[t]], b = world[idx[t + 1]], c = world[idx[t + 2]];
    const glm::vec3 out = glm::cross(b - a, c - a) * winding;
    if (!both_sides && glm::dot(out, eye - a) <= 0.0f) continue;
    const double area =
        clipped_area({view_projection * glm::vec4(a, 1), view_projection * glm::vec4(b, 1),
                      view_projection * glm::vec4(c, 1)},
                     screen);
    if (area <= 0.0) continue;
    into.fragments += area;
    into.triangles += 1.0;
  }
}

bool under(const GameObject& o, std::string_view name) {
  for (const GameObject* at = &o; at; at = at->transform().parent())
    if (at->name() == name) return true;
  return false;
}

bool opaque(const std::shared_ptr<Material>& m) {
  return m && !m->billboard() &&
         (m->kind() == ShaderKind::ToonLit || m->kind() == ShaderKind::Unlit);
}

struct Rasterized {
  Tally room, fur;
};

Rasterized rasterized(glm::ivec2 screen) {
  Rasterized r;
  const Camera& camera = *Camera::main();
  const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
  const glm::mat4 view_projection =
      glm::perspective(glm::radians(engine::fitted_fov_y(camera.field_of_view, aspect)), aspect,
                       camera.near_clip, camera.far_clip) *
      camera.view_matrix();
  const glm::vec3 eye = camera.transform().position();
  const glm::vec2 size(screen);
  engine::World::current().visit_active_of<MeshRenderer, SkinnedMeshRenderer>([&](Component& c) {
    const GameObject& o = c.game_object();
    Tally* into = under(o, "Salon") ? &r.room : under(o, "DogWithFur") ? &r.fur : nullptr;
    if (!into) return;
    const glm::mat4 model = o.transform().local_to_world();
    if (auto* m = dynamic_cast<MeshRenderer*>(&c)) {
      if (m->mesh && opaque(m->shared_material))
        tally(*m->mesh, model, view_projection, eye, size, m->shared_material->double_sided(),
              *into);
    } else if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(&c)) {
      if (!s->mesh || !opaque(s->shared_material)) return;
      Mesh posed;
      s->bake_mesh(posed);
      tally(posed, model, view_projection, eye, size, s->shared_material->double_sided(), *into);
    }
  });
  return r;
}

// Args: the station, the screen's width (portrait 9:16).
void BM_StationView(benchmark::State& state) {
  Game& g = game();
  const int station = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const glm::ivec2 screen{width, width * 16 / 9};
  engine::GlContext& context = g.render->context();
  (void)context.set_screen_size(kWalkScreen);
  step_to(g, station);
  if (!context.set_screen_size(screen)) {
    state.SkipWithError("cannot resize the screen");
    return;
  }
  bench::draw_frame(*g.render);
  bench::time_drawn_frames(state, *g.render);
  const Rasterized r = rasterized(screen);
  state.counters["room_kfrag"] = r.room.fragments / 1000.0;
  state.counters["room_tris"] = r.room.triangles;
  state.counters["fur_kfrag"] = r.fur.fragments / 1000.0;
  state.counters["fur_tris"] = r.fur.triangles;
  state.SetLabel(kStationNames[static_cast<std::size_t>(station)]);
  (void)context.set_screen_size(kWalkScreen);
}
BENCHMARK(BM_StationView)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int station = kMenu; station <= kShowroom; ++station)
        for (int width : {540, 1080}) b->Args({station, width});
    })
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace salon
