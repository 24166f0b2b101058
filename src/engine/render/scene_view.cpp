/*
 * Turns the world's active objects and a camera into a View that can be drawn. camera_view fills
 * in the camera, clear and light settings, and build replaces the item list, turning each
 * emitter's particles into one mesh of camera-facing quads. The items hold plain pointers and
 * spans into scene components and into the builder's own poses, batches and fallback material, so
 * a view must be used before the next build and while those still live.
 */
#include "engine/render/scene_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/renderers.h"

namespace salon::engine {
namespace {

// Index in the high half, generation in the low one, so an index reused with a new generation gets
// a different key.
std::uint64_t key(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

// The & 31 keeps the shift within the mask's 32 bits; layer 33 tests bit 1.
bool in_mask(const GameObject& object, std::uint32_t mask) {
  return (mask >> static_cast<unsigned>(object.layer() & 31)) & 1u;
}

// The first enabled light of the scene, else the default.
Lighting scene_lighting() {
  Lighting lighting;
  const World* world = World::current_or_null();
  if (!world) return lighting;
  for (const auto& object : world->objects()) {
    if (!object->active_in_hierarchy()) continue;
    if (const Light* light = object->get_component<Light>(); light && light->enabled()) {
      lighting.direction = object->transform().forward();
      lighting.color = light->color;
      lighting.ambient = light->ambient;
      return lighting;
    }
  }
  return lighting;
}

}  // namespace

View camera_view(const Camera& camera) {
  View view;
  view.view = camera.view_matrix();
  view.projection.orthographic = camera.orthographic;
  view.projection.fov_y_degrees = camera.field_of_view;
  view.projection.half_height = camera.orthographic_size;
  view.projection.near_plane = camera.near_clip;
  view.projection.far_plane = camera.far_clip;
  view.clear = ClearMode::ColorAndDepth;
  view.clear_color = camera.clear_color;
  view.lighting = scene_lighting();
  return view;
}

SceneViewBuilder::SceneViewBuilder() : fallback_(ShaderKind::ToonLit, glm::vec4(1.0f)) {}

void SceneViewBuilder::build(const Camera& camera, View& view) {
  view.items.clear();
  poses_.clear();
  // Marks every batch unused; add_particles marks again those it draws, and the erase at the end
  // of build drops the rest.
  for (auto& [id, batch] : particles_) batch.used = false;

  const std::uint32_t mask = camera.culling_mask;
  for (const auto& owned : World::current().objects()) {
    const GameObject& object = *owned;
    if (!object.active_in_hierarchy() || !in_mask(object, mask)) continue;
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      const Mesh* mesh = nullptr;
      const Material* material = nullptr;
      std::span<const glm::mat4> bones;
      if (auto* r = dynamic_cast<const MeshRenderer*>(component.get())) {
        mesh = r->mesh.get();
        material = r->shared_material.get();
      } else if (auto* s = dynamic_cast<const SkinnedMeshRenderer*>(component.get())) {
        mesh = s->mesh.get();
        material = s->shared_material.get();
        // poses_ keeps the matrices alive after this loop, since the item's bones only refer to
        // them.
        if (mesh) bones = poses_.emplace_back(s->pose_matrices());
      } else if (auto* e = dynamic_cast<const ParticleEmitter*>(component.get())) {
        add_particles(*e, camera, view);
        continue;
      } else {
        continue;
      }
      if (!mesh) continue;  // nothing to draw yet
      if (!material) {
        // Shown plain white so the missing assignment is easy to spot.
        if (reported_.insert(key(component->handle_id())).second)
          log::warn("renderer on '" + object.name() + "' has no material; drawn plain white");
        material = &fallback_;
      }
      DrawItem item;
      item.mesh = mesh;
      item.material = material;
      item.model = object.transform().local_to_world();
      item.bones = bones;
      view.items.push_back(item);
    }
  }
  // Drops the mesh and material of emitters that are gone, disabled, masked out or without
  // particles in this build.
  std::erase_if(particles_, [](const auto& entry) { return !entry.second.used; });
}

void SceneViewBuilder::add_particles(const ParticleEmitter& emitter, const Camera& camera,
                                     View& view) {
  // Returns before the batch is marked used, so an emitter that has run dry loses it and gets a
  // new one with its next particles.
  if (emitter.particles().empty()) return;
  ParticleBatch& batch = particles_[key(emitter.handle_id())];
  batch.used = true;
  if (!batch.mesh) {
    batch.mesh = std::make_shared<Mesh>();
    batch.material = std::make_shared<Material>(ShaderKind::Transparent);
    batch.material->set_double_sided(true);
    // Below 0 every side counts as lit: flat colour, blended.
    batch.material->set_float(material_property::kRampThreshold, -1.0f);
  }
  batch.material->set_color(emitter.color);

  const Transform& t = emitter.transform();
  const glm::mat4 world = t.local_to_world();
  const glm::vec3 scale = glm::abs(t.lossy_scale());
  // Quads stay square under uneven scaling by taking the largest axis: a scale of (1, -3, 2) makes
  // them 3 times as large, also when positions are not in local space.
  const float size_scale = std::max({scale.x, scale.y, scale.z});
  const glm::vec3 right = camera.transform().right();
  const glm::vec3 up = camera.transform().up();
  const glm::vec3 facing = -camera.transform().forward();

  const auto& particles = emitter.particles();
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<std::uint32_t> indices;
  positions.reserve(particles.size() * 4);
  normals.reserve(particles.size() * 4);
  indices.reserve(particles.size() * 6);
  for (const Particle& p : particles) {
    const glm::vec3 centre =
        emitter.local_space ? glm::vec3(world * glm::vec4(p.position, 1.0f)) : p.position;
    const float half = 0.5f * p.size * size_scale;
    const glm::vec3 r = right * half;
    const glm::vec3 u = up * half;
    // Taken before the four corners are added, so it is the index of the first: the third particle
    // has base 8 and triangles 8, 9, 10 and 8, 10, 11.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(),
                     {centre - r - u, centre - r + u, centre + r + u, centre + r - u});
    normals.insert(normals.end(), 4, facing);
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  batch.mesh->clear();
  batch.mesh->set_positions(std::move(positions));
  batch.mesh->set_normals(std::move(normals));
  batch.mesh->set_indices(std::move(indices));

  // The corners are already in world space, so the item's model matrix is left at its default;
  // setting the emitter's would transform them twice.
  DrawItem item;
  item.mesh = batch.mesh.get();
  item.material = batch.material.get();
  view.items.push_back(item);
}

}  // namespace salon::engine
