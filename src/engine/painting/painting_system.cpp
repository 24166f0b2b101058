#include "engine/painting/painting_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/skinning.h"
#include "engine/scene/world.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/preparation.h"
#include "platform/renderers.h"

namespace salon::engine {
namespace {

// The box of the texels a splat writes (texel index = y * width + x).
TexelRect texel_box(const std::vector<std::pair<std::uint32_t, float>>& hits, int width) {
  const auto w = static_cast<std::uint32_t>(width);
  std::uint32_t x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
  for (const auto& hit : hits) {
    const std::uint32_t x = hit.first % w, y = hit.first / w;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x + 1);
    y1 = std::max(y1, y + 1);
  }
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

std::uint64_t key_of(const Handled& h) {
  const HandleId id = h.handle_id();
  return (std::uint64_t{id.index} << 32) | id.generation;
}

// The renderer a paintable mesh paints: the object's mesh or skinned renderer.
struct RendererParts {
  Material* material = nullptr;
  std::shared_ptr<Mesh> mesh;
  SkinnedMeshRenderer* skinned = nullptr;
};

RendererParts renderer_of(GameObject& object) {
  if (auto* r = object.get_component<MeshRenderer>()) return {&r->material(), r->mesh, nullptr};
  if (auto* r = object.get_component<SkinnedMeshRenderer>()) return {&r->material(), r->mesh, r};
  return {};
}

// The smallest 8-bit alpha that reads as at or above the threshold (256: none does).
int min_alpha_for(float threshold) {
  for (int a = 0; a < 256; ++a)
    if (static_cast<float>(a) / 255.0f >= threshold) return a;
  return 256;
}

std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// One channel moved toward `to` by the share k. Each write moves at least one step while k is
// noticeable, so repeated light strokes reach the colour (and an erase the original) exactly.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float k) {
  if (from == to || k < 1.0f / 255.0f) return from;
  const float delta = (static_cast<float>(to) - static_cast<float>(from)) * k;
  long step = std::lround(delta);
  if (step == 0) step = delta > 0.0f ? 1 : -1;
  return static_cast<std::uint8_t>(from + step);
}

}  // namespace

PaintingSystem* PaintingSystem::current() {
  Engine* engine = Engine::current_or_null();
  return engine ? engine->system<PaintingSystem>() : nullptr;
}

glm::mat3 PaintingSystem::axes_along(glm::vec3 normal) {
  const float len = glm::length(normal);
  const glm::vec3 z = len > 1e-12f ? normal / len : glm::vec3(0, 1, 0);
  // Any helper axis not parallel to z gives a fixed frame across it.
  const glm::vec3 helper = std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 x = glm::normalize(glm::cross(helper, z));
  return {x, glm::cross(z, x), z};
}

// ---- Set-up -------------------------------------------------------------------------------

void PaintingSystem::scene_built() {
  // Every paintable mesh of the new scene, shown or hidden, before any created hook reads it.
  for (GameObject* object : World::current().object_list())
    for (const auto& c : object->components())
      if (auto* mesh = dynamic_cast<PaintableMesh*>(c.get())) prepare(*mesh);
}

PaintingSystem::State* PaintingSystem::prepare(PaintableMesh& mesh) {
  auto& slot = states_[key_of(mesh)];
  if (slot && slot->painted) return slot.get();
  const bool first_try = !slot;
  if (!slot) {
    slot = std::make_unique<State>();
    slot->owner = mesh;
  }
  State& state = *slot;
  GameObject& object = mesh.game_object();
  RendererParts parts = renderer_of(object);
  const auto report = [&](const std::string& why) {
    if (first_try) log::error("PaintableMesh on '" + object.name() + "': " + why);
    return nullptr;
  };
  if (!parts.material) return report("no MeshRenderer or SkinnedMeshRenderer to paint");
  if (!parts.mesh) return report("its renderer has no mesh");
  if (mesh.texture()) {
    // A copy of a painted object: it keeps the paint it was copied with, on a texture of its
    // own, and erases to the same original.
    state.painted = mesh.texture()->copy();
    state.original = mesh.original() ? mesh.original() : mesh.texture();
  } else {
    const std::shared_ptr<Texture>& source = parts.material->main_texture();
    if (!source || source->empty()) return report("its material has no main texture to paint");
    state.painted = source->copy();
    state.original = source;
  }
  if (state.original->width() != state.painted->width() ||
      state.original->height() != state.painted->height())
    state.original = state.painted->copy();
  parts.material->set_main_texture(state.painted);
  mesh.set_textures(state.painted, state.original);
  refresh_atlas(state, parts.mesh);
  return &state;
}

std::shared_ptr<const TexelAtlas> PaintingSystem::atlas_for(const std::shared_ptr<const Mesh>& mesh,
                                                            int width, int height) {
  for (const auto& a : atlases_)
    if (a->made_from(mesh, width, height)) return a;
  // The same content in another mesh (the level built again, or made ahead) shares the atlas.
  const std::uint64_t key = texel_atlas_key(*mesh, width, height);
  for (const auto& a : atlases_)
    if (a->content_key == key && a->width == width && a->height == height) return a;
  std::shared_ptr<const TexelAtlas> made;
  for (auto it = builders_.begin(); it != builders_.end(); ++it) {
    const TexelAtlasBuilder& b = **it;
    if (b.content_key() == key && b.width() == width && b.height() == height) {
      made = (*it)->finish();  // begun ahead and needed now: what is left is done here
      builders_.erase(it);
      break;
    }
  }
  if (!made) made = build_texel_atlas(mesh, width, height);
  ++made_at_need_;
  keep_atlas(made);
  if (made->covered_count == 0)
    log::warn("a paintable mesh has no UV coverage on its texture; nothing of it can be painted");
  return made;
}

void PaintingSystem::keep_atlas(const std::shared_ptr<const TexelAtlas>& made) {
  atlases_.push_back(made);
  // Atlases of meshes gone are kept for a level built again, the oldest dropped first.
  for (auto it = atlases_.begin(); atlases_.size() > kKeptAtlases && it != atlases_.end();) {
    if ((*it)->mesh.expired() && *it != made) {
      it = atlases_.erase(it);
    } else {
      ++it;
    }
  }
}

void PaintingSystem::prepare_atlas(std::shared_ptr<const Mesh> mesh, int width, int height) {
  if (!mesh || width <= 0 || height <= 0) return;
  const std::uint64_t key = texel_atlas_key(*mesh, width, height);
  for (const auto& a : atlases_)
    if (a->content_key == key && a->width == width && a->height == height) return;
  for (const auto& b : builders_)
    if (b->content_key() == key && b->width() == width && b->height() == height) return;
  builders_.push_back(std::make_unique<TexelAtlasBuilder>(std::move(mesh), width, height));
}

bool PaintingSystem::prepare_atlas_step() {
  // About a tenth of a millisecond of rasterising on a 512² texture.
  constexpr std::size_t kTrianglesPerSlice = 64;
  if (builders_.empty()) return true;
  if (builders_.front()->step(kTrianglesPerSlice)) {
    keep_atlas(builders_.front()->finish());
    builders_.erase(builders_.begin());
  }
  return builders_.empty();
}

void PaintingSystem::refresh_atlas(State& state, const std::shared_ptr<const Mesh>& mesh) {
  const int w = state.painted->width(), h = state.painted->height();
  if (state.atlas && !state.atlas_mesh.expired() && state.atlas_mesh.lock() == mesh &&
      state.atlas_mesh_version == mesh->version() && state.atlas->width == w &&
      state.atlas->height == h)
    return;
  state.atlas = atlas_for(mesh, w, h);
  state.atlas_mesh = mesh;
  state.atlas_mesh_version = mesh->version();
  const std::size_t texels = state.atlas->covered.size();
  if (stamp_.size() < texels) {
    stamp_.resize(texels, 0);
    slot_.resize(texels, 0);
  }
  // The coverage changed with the mesh: count the tallies afresh.
  for (State::Tally& tally : state.tallies) {
    tally.count = 0;
    const auto px = state.painted->pixels();
    for (std::size_t t = 0; t < texels; ++t)
      tally.count += state.atlas->covered[t] && px[t * 4 + 3] >= tally.min_alpha;
  }
}

std::vector<PaintingSystem::Target> PaintingSystem::collect_targets() {
  std::vector<PaintableMesh*> meshes;
  World::current().visit_active_of<PaintableMesh>([&](Component& c) {
    if (auto* m = dynamic_cast<PaintableMesh*>(&c)) meshes.push_back(m);
  });
  std::vector<Target> targets;
  targets.reserve(meshes.size());
  for (PaintableMesh* m : meshes) {
    State* state = prepare(*m);
    if (!state) continue;
    GameObject& object = m->game_object();
    RendererParts parts = renderer_of(object);
    if (!parts.mesh) continue;
    refresh_atlas(*state, parts.mesh);
    Target& t = targets.emplace_back();
    t.state = state;
    t.layer_bit = 1u << object.layer();
    t.local_to_world = object.transform().local_to_world();
    t.mesh = parts.mesh.get();
    if (parts.skinned && parts.mesh->skinned()) {
      t.skinned = true;
      t.pose = parts.skinned->pose_matrices();
    }
  }
  return targets;
}

void PaintingSystem::end_of_frame() {
  std::erase_if(states_, [](const auto& entry) { return !entry.second->owner.alive(); });
}

// ---- Splats -------------------------------------------------------------------------------

std::size_t PaintingSystem::splat(std::span<const Target> targets, const SphereBrush& brush,
                                  glm::vec3 centre, const glm::mat3& axes) {
  const glm::vec3 semi = glm::abs(brush.radius * brush.scale);
  if (semi.x <= 1e-6f || semi.y <= 1e-6f || semi.z <= 1e-6f) return 0;
  // World to the unit ball: project on the axes, divide by the semi-axes.
  const glm::mat3 world_to_unit =
      glm::transpose(glm::mat3(axes[0] / semi.x, axes[1] / semi.y, axes[2] / semi.z));
  std::size_t written = 0;
  for (const Target& target : targets)
    if (target.layer_bit & brush.paint_layers)
      written += splat_target(target, brush, centre, world_to_unit);
  return written;
}

namespace {

// Where a group's bind space is drawn now, relative to its mesh: its bone's pose, or, for
// corners that blend several bones, the blend at the posed vertex nearest the brush.
glm::mat4 group_pose(const PaintingSystem::Target& target, const AtlasGroup& group,
                     glm::vec3 centre) {
  glm::mat4 bind_to_local(1.0f);
  if (target.skinned && group.bone >= 0) {
    if (static_cast<std::size_t>(group.bone) < target.pose.size())
      bind_to_local = target.pose[static_cast<std::size_t>(group.bone)];
  } else if (target.skinned && group.bone == AtlasGroup::kBlended) {
    float best = INFINITY;
    const Mesh& mesh = *target.mesh;
    for (std::uint32_t v : group.vertices) {
      const glm::mat4 m = blend_bones(mesh.bone_indices()[v], mesh.bone_weights()[v], target.pose);
      const glm::vec3 at =
          glm::vec3(target.local_to_world * (m * glm::vec4(mesh.positions()[v], 1.0f)));
      const float d2 = glm::dot(at - centre, at - centre);
      if (d2 < best) {
        best = d2;
        bind_to_local = m;
      }
    }
  }
  return bind_to_local;
}

}  // namespace

std::size_t PaintingSystem::splat_target(const Target& target, const SphereBrush& brush,
                                         glm::vec3 centre, const glm::mat3& world_to_unit) {
  if (++splat_id_ == 0) {  // the stamps wrapped: start them over
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    splat_id_ = 1;
  }
  hits_.clear();
  const float hardness = std::clamp(brush.hardness, 0.0f, 1.0f);
  const float opacity = std::clamp(brush.opacity, 0.0f, 1.0f);
  for (const AtlasGroup& group : target.state->atlas->groups)
    gather_hits(group, target.local_to_world * group_pose(target, group, centre), centre,
                world_to_unit, hardness, opacity);
  if (hits_.empty()) return 0;
  write_hits(*target.state, brush);
  return hits_.size();
}

void PaintingSystem::gather_hits(const AtlasGroup& group, const glm::mat4& bind_to_world,
                                 glm::vec3 centre, const glm::mat3& world_to_unit, float hardness,
                                 float opacity) {
  const float det = glm::determinant(glm::mat3(bind_to_world));
  if (!(std::abs(det) > 1e-12f)) return;  // collapsed to nothing on screen
  const glm::vec3 c = glm::vec3(glm::inverse(bind_to_world) * glm::vec4(centre, 1.0f));
  const glm::mat3 to_unit = world_to_unit * glm::mat3(bind_to_world);
  // The ellipsoid's box in bind space: row lengths of the map from the unit ball.
  const glm::mat3 from_unit = glm::inverse(to_unit);
  const glm::vec3 half(glm::length(glm::vec3(from_unit[0][0], from_unit[1][0], from_unit[2][0])),
                       glm::length(glm::vec3(from_unit[0][1], from_unit[1][1], from_unit[2][1])),
                       glm::length(glm::vec3(from_unit[0][2], from_unit[1][2], from_unit[2][2])));
  const glm::vec3 lo = glm::max(c - half, group.bounds.min);
  const glm::vec3 hi = glm::min(c + half, group.bounds.max);
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return;  // bounds do not meet the volume
  const glm::ivec3 c0 = glm::clamp(glm::ivec3(glm::floor((lo - group.bounds.min) / group.cell)),
                                   glm::ivec3(0), group.dims - 1);
  const glm::ivec3 c1 = glm::clamp(glm::ivec3(glm::floor((hi - group.bounds.min) / group.cell)),
                                   glm::ivec3(0), group.dims - 1);
  for (int z = c0.z; z <= c1.z; ++z) {
    for (int y = c0.y; y <= c1.y; ++y) {
      const std::size_t row = (static_cast<std::size_t>(z) * group.dims.y + y) * group.dims.x;
      const std::uint32_t begin = group.cell_start[row + c0.x];
      const std::uint32_t end = group.cell_start[row + c1.x + 1];
      for (std::uint32_t i = begin; i < end; ++i) {
        const AtlasSample& s = group.samples[i];
        const glm::vec3 d = to_unit * (s.position - c);
        const float q = glm::dot(d, d);
        if (q > 1.0f) continue;
        float weight = opacity;
        if (hardness < 1.0f) {
          const float r = std::sqrt(q);
          if (r > hardness) weight *= (1.0f - r) / (1.0f - hardness);
        }
        if (stamp_[s.texel] != splat_id_) {
          stamp_[s.texel] = splat_id_;
          slot_[s.texel] = static_cast<std::uint32_t>(hits_.size());
          hits_.emplace_back(s.texel, weight);
        } else {
          float& w = hits_[slot_[s.texel]].second;
          w = std::max(w, weight);
        }
      }
    }
  }
}

void PaintingSystem::write_hits(State& state, const SphereBrush& brush) {
  const TexelAtlas& atlas = *state.atlas;
  // Through edit_pixels once per splat, naming the box it writes: the renderer then sends
  // only the boxes of a frame's splats, once per frame at most.
  std::uint8_t* px = state.painted->edit_pixels(texel_box(hits_, state.painted->width())).data();
  const std::uint8_t* original = state.original->pixels().data();
  const glm::u8vec4 colour(to_byte(brush.color.x), to_byte(brush.color.y), to_byte(brush.color.z),
                           to_byte(brush.color.w));
  const float colour_alpha = std::clamp(brush.color.w, 0.0f, 1.0f);
  for (const auto& [texel, weight] : hits_) {
    std::uint8_t* p = px + static_cast<std::size_t>(texel) * 4;
    const std::uint8_t old_alpha = p[3];
    switch (brush.mode) {
      case BrushMode::Paint:
        for (int k = 0; k < 3; ++k) p[k] = mix(p[k], colour[k], weight * colour_alpha);
        break;
      case BrushMode::Replace:
        for (int k = 0; k < 4; ++k)
          if (brush.channels[k]) p[k] = mix(p[k], colour[k], weight);
        break;
      case BrushMode::Erase: {
        const std::uint8_t* o = original + static_cast<std::size_t>(texel) * 4;
        for (int k = 0; k < 4; ++k) p[k] = mix(p[k], o[k], weight);
        break;
      }
    }
    if (p[3] != old_alpha && atlas.covered[texel])
      for (State::Tally& tally : state.tallies)
        tally.count += int{p[3] >= tally.min_alpha} - int{old_alpha >= tally.min_alpha};
  }
}

// ---- Brushes in the frame -----------------------------------------------------------------

void PaintingSystem::physics_step(float /*step*/) {
  std::vector<SphereBrush*> brushes;
  World::current().visit_active_of<SphereBrush>([&](Component& c) {
    if (auto* b = dynamic_cast<SphereBrush*>(&c); b && b->continuous) brushes.push_back(b);
  });
  std::vector<StrokeEnd> ends;
  if (!brushes.empty()) {
    const std::vector<Target> targets = collect_targets();
    for (SphereBrush* b : brushes) {
      const Transform& t = b->transform();
      const glm::vec3 to = t.position();
      const glm::mat3 axes(t.right(), t.forward(), t.up());
      // From the last step's point (painted then) to this one, evenly spaced.
      int points = 1;
      glm::vec3 from = to;
      const auto end = std::find_if(stroke_ends_.begin(), stroke_ends_.end(),
                                    [b](const StrokeEnd& e) { return e.brush.get() == b; });
      const glm::vec3 semi = glm::abs(b->radius * b->scale);
      const float spacing = kStrokeSpacing * std::min(semi.x, semi.y);
      if (b->sweep_between_steps && end != stroke_ends_.end() && spacing > 0.0f) {
        const float gaps = std::ceil(glm::distance(end->at, to) / spacing);
        if (gaps <= static_cast<float>(kMaxStrokeSplats)) {
          points = std::max(1, static_cast<int>(gaps));
          from = end->at;
        }
      }
      std::size_t written = 0;
      for (int i = 1; i <= points; ++i)
        written +=
            splat(targets, *b,
                  glm::mix(from, to, static_cast<float>(i) / static_cast<float>(points)), axes);
      // A step that met nothing lifts the brush: the next one starts afresh where it is.
      if (written > 0) ends.push_back({b, to});
    }
  }
  stroke_ends_ = std::move(ends);
}

void PaintingSystem::paint(float /*dt*/) {
  std::vector<std::pair<SphereBrush*, ParticleEmitter*>> brushes;
  std::vector<CoverageCounter*> counters;
  std::vector<PaintableMesh*> fresh;
  World::current().visit_active_of<SphereBrush, CoverageCounter, PaintableMesh>([&](Component& c) {
    if (auto* b = dynamic_cast<SphereBrush*>(&c); b && !b->continuous) {
      auto* emitter = b->game_object().get_component<ParticleEmitter>();
      if (emitter && emitter->enabled() && !emitter->collisions().empty())
        brushes.emplace_back(b, emitter);
    } else if (auto* counter = dynamic_cast<CoverageCounter*>(&c)) {
      counters.push_back(counter);
    } else if (auto* mesh = dynamic_cast<PaintableMesh*>(&c)) {
      fresh.push_back(mesh);
    }
  });
  // Paintable meshes made since the scene was built (copies, later additions) get their own
  // texture now, before anything else draws or paints them.
  for (PaintableMesh* mesh : fresh)
    if (!states_.contains(key_of(*mesh))) prepare(*mesh);
  if (!brushes.empty()) {
    const std::vector<Target> targets = collect_targets();
    for (auto [brush, emitter] : brushes)
      for (const ParticleEmitter::Collision& hit : emitter->collisions())
        splat(targets, *brush, hit.point, axes_along(hit.normal));
  }
  // Counters publish after this frame's paint, one count per interval of game time.
  const float now = Engine::current().clock().now();
  for (CoverageCounter* counter : counters)
    if (now - counter->last_count_time() >= counter->interval - 1e-4f) count_now(*counter);
}

// ---- Coverage -----------------------------------------------------------------------------

float PaintingSystem::ratio(State& state, float threshold) {
  const int min_alpha = min_alpha_for(threshold);
  auto it = std::find_if(state.tallies.begin(), state.tallies.end(),
                         [&](const State::Tally& t) { return t.min_alpha == min_alpha; });
  if (it == state.tallies.end()) {
    // A threshold first asked about: count once, then keep it up to date at each write.
    State::Tally tally{min_alpha, 0};
    const auto px = state.painted->pixels();
    for (std::size_t t = 0; t < state.atlas->covered.size(); ++t)
      tally.count += state.atlas->covered[t] && px[t * 4 + 3] >= min_alpha;
    state.tallies.push_back(tally);
    it = state.tallies.end() - 1;
  }
  const std::uint32_t total = state.atlas->covered_count;
  return total == 0
             ? 0.0f
             : static_cast<float>(static_cast<double>(it->count) / static_cast<double>(total));
}

void PaintingSystem::count_now(CoverageCounter& counter, bool report_problems) {
  const float now = Engine::current().clock().now();
  PaintableMesh* target = counter.target.get();
  State* state = target ? prepare(*target) : nullptr;
  if (!state) {
    // Nothing to count: the reading stays as it is, and the schedule moves on.
    if (report_problems)
      log::error("CoverageCounter on '" + counter.game_object().name() +
                 "': its target has no paintable texture; the ratio stays " +
                 std::to_string(counter.ratio_a()));
    counter.complete_count(counter.ratio_a(), now);
    return;
  }
  if (auto* r = target->game_object().get_component<MeshRenderer>(); r && r->mesh)
    refresh_atlas(*state, r->mesh);
  else if (auto* s = target->game_object().get_component<SkinnedMeshRenderer>(); s && s->mesh)
    refresh_atlas(*state, s->mesh);
  counter.complete_count(ratio(*state, counter.threshold), now);
}

}  // namespace salon::engine

namespace salon {

void CoverageCounter::Awake() {
  if (auto* painting = engine::PaintingSystem::current()) painting->count_now(*this, true);
}

}  // namespace salon

namespace salon::painting {

void prepare_atlas(std::shared_ptr<const Mesh> mesh, int width, int height) {
  auto* painting = engine::PaintingSystem::current();
  if (!painting) return;
  painting->prepare_atlas(std::move(mesh), width, height);
  prepare::add([] {
    auto* system = engine::PaintingSystem::current();
    return !system || system->prepare_atlas_step();
  });
}

}  // namespace salon::painting
