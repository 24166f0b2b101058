#include "engine/particles/particle_system.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace salon::engine {
namespace {

std::uint64_t key_of(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

// A bounced particle restarts this far off the surface, so its next path does not begin on it.
constexpr float kBounceLift = 1e-3f;

void respond(ParticleEmitter& emitter, Particle& particle, const PathHit& hit,
             const glm::mat4& to_world, const glm::mat4& to_local) {
  switch (emitter.response) {
    case ParticleEmitter::Response::Kill:
      particle.age = particle.lifetime;
      return;
    case ParticleEmitter::Response::Stick:
      particle.position = glm::vec3(to_local * glm::vec4(hit.point, 1.0f));
      particle.velocity = glm::vec3(0.0f);
      particle.stuck = true;
      return;
    case ParticleEmitter::Response::Bounce: {
      // Normals go to particle space by the inverse transpose of the world-to-particle map.
      const glm::vec3 normal = glm::normalize(glm::transpose(glm::mat3(to_world)) * hit.normal);
      const float into = glm::dot(particle.velocity, normal);
      if (into < 0.0f) particle.velocity -= (1.0f + emitter.bounciness) * into * normal;
      const glm::vec3 lifted = hit.point + hit.normal * kBounceLift;
      particle.position = glm::vec3(to_local * glm::vec4(lifted, 1.0f));
      return;
    }
  }
}

}  // namespace

void ParticleSystem::particles(float dt) {
  pending_.clear();
  bool synced = false;
  World::current().visit_active_of<ParticleEmitter>([&](Component& c) {
    auto* emitter = dynamic_cast<ParticleEmitter*>(&c);
    if (!emitter) return;
    emitter->simulate(dt);
    emitter->collisions_for_update().clear();
    if (!emitter->collide) return;
    // Emitters do not move colliders, so one sync serves every emitter of this update.
    if (!synced) physics_.sync();
    synced = true;
    collide(*emitter, dt);
  });
}

void ParticleSystem::collide(ParticleEmitter& emitter, float dt) {
  const bool local = emitter.local_space;
  const glm::mat4 to_world = local ? emitter.transform().local_to_world() : glm::mat4(1.0f);
  const glm::mat4 to_local = local ? glm::inverse(to_world) : glm::mat4(1.0f);
  PendingHits* pending = nullptr;
  if (emitter.send_hits) {
    pending_.push_back({Ref<ParticleEmitter>(emitter), {}});
    pending = &pending_.back();
    hit_objects_.clear();
  }
  auto& collisions = emitter.collisions_for_update();
  auto& particles = emitter.particles_for_update();
  int casts = 0;
  bool killed = false;
  for (Particle& particle : particles) {
    if (casts >= emitter.max_casts) break;
    // Particles born this update have not travelled yet.
    if (particle.stuck || particle.age <= 0.0f) continue;
    const glm::vec3 travelled = particle.velocity * dt;
    if (travelled == glm::vec3(0.0f)) continue;
    const glm::vec3 from = glm::vec3(to_world * glm::vec4(particle.position - travelled, 1.0f));
    const glm::vec3 to = glm::vec3(to_world * glm::vec4(particle.position, 1.0f));
    ++casts;
    physics_.cast_path(from, to, emitter.collision_mask, emitter.hit_triggers, path_hits_);
    for (const PathHit& hit : path_hits_) {
      if (pending && hit_objects_.insert(key_of(hit.object.id())).second)
        pending->hits.push_back({hit.object, hit.collider});
      if (hit.trigger) continue;
      collisions.push_back({hit.point, hit.normal, hit.object});
      respond(emitter, particle, hit, to_world, to_local);
      killed = killed || particle.age >= particle.lifetime;
    }
  }
  if (killed) {
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
  }
}

void ParticleSystem::particle_hits() {
  // Hooks run game code: walk a list of our own that nothing they do can reach.
  std::vector<PendingHits> pending = std::move(pending_);
  pending_.clear();
  for (const PendingHits& entry : pending) {
    for (const ObjectHit& hit : entry.hits) {
      // Both objects active and the collider still enabled, checked before every hook.
      auto deliverable = [&] {
        const ParticleEmitter* emitter = entry.emitter.get();
        const Collider* collider = hit.collider.get();
        return emitter && emitter->game_object().active_in_hierarchy() && collider &&
               collider->is_active_and_enabled();
      };
      if (!deliverable()) continue;
      GameObject& source = entry.emitter->game_object();
      for (std::size_t i = 0; i < source.components().size(); ++i) {
        if (!deliverable()) break;
        Component& c = *source.components()[i];
        if (c.enabled()) c.OnParticleCollision(*hit.object);
      }
    }
  }
}

}  // namespace salon::engine
