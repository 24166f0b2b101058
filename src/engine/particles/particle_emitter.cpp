/*
 * Moves, ages and emits an emitter's particles, and starts or stops a whole object tree of
 * emitters at once. Playing outlasts emitting: a one-shot stops emitting at its duration but plays
 * until its last particle has expired. An update ages, moves and removes old particles before it
 * adds new ones, so newborns keep age zero, by which ParticleSystem::collide passes them over.
 */
#include <cmath>

#include "platform/particles.h"

namespace salon {
namespace {

template <class F>
void for_each_emitter(GameObject& root, F&& f) {
  for (const auto& c : root.components())
    if (auto* e = dynamic_cast<ParticleEmitter*>(c.get())) f(*e);
  for (GameObject* child : root.transform().children()) for_each_emitter(*child, f);
}

}  // namespace

void ParticleEmitter::play() {
  for_each_emitter(game_object(), [](ParticleEmitter& e) { e.play_self(); });
}

void ParticleEmitter::stop() {
  for_each_emitter(game_object(), [](ParticleEmitter& e) { e.stop_self(); });
}

bool ParticleEmitter::is_playing() const {
  bool playing = false;
  for_each_emitter(game_object(),
                   [&](ParticleEmitter& e) { playing = playing || e.self_playing(); });
  return playing;
}

void ParticleEmitter::play_self() {
  // A second play while a one-shot's last particles still fly changes nothing, since it counts as
  // playing until they are gone.
  if (playing_ || !is_active_and_enabled()) return;
  playing_ = true;
  emitting_ = true;
  emit_time_ = 0.0f;
  emit_debt_ = static_cast<float>(burst);
}

void ParticleEmitter::stop_self() {
  playing_ = false;
  emitting_ = false;
}

bool ParticleEmitter::self_playing() const { return playing_; }

void ParticleEmitter::clear() { particles_.clear(); }

void ParticleEmitter::OnEnable() {
  if (play_on_activation) play_self();
}

void ParticleEmitter::OnDisable() {
  playing_ = false;
  emitting_ = false;
  particles_.clear();
  collisions_.clear();
}

void ParticleEmitter::simulate(float dt) {
  for (auto& p : particles_) {
    p.age += dt;
    if (p.stuck) continue;
    // Velocity changes before position: ParticleSystem::collide takes position minus velocity * dt
    // as the start of the path just travelled.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // A finished one-shot plays on until its last particle is gone.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  if (!emitting_) return;

  emit_time_ += dt;
  // Fractions carry over: at 0.8 an update, the first emits none and the second one, with 0.6
  // left.
  emit_debt_ += rate * dt;
  auto next = [this] {
    noise_ = noise_ * 1664525u + 1013904223u;
    return static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 24);
  };
  const glm::vec3 origin = local_space ? glm::vec3(0.0f) : transform().position();
  const glm::quat rotation = local_space ? glm::quat(1, 0, 0, 0) : transform().rotation();
  while (emit_debt_ >= 1.0f && static_cast<int>(particles_.size()) < max_particles) {
    emit_debt_ -= 1.0f;
    // The square root evens out the density over the cone; without it particles would crowd its
    // axis.
    const float spread = glm::radians(cone_degrees) * std::sqrt(next());
    const float around = 6.2831853f * next();
    const glm::vec3 dir(std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around),
                        std::cos(spread));
    particles_.push_back(
        Particle{origin, rotation * dir * start_speed, 0.0f, lifetime, start_size});
  }
  if (emit_debt_ >= 1.0f) emit_debt_ = 0.0f;  // at the cap: do not save up a flood
  if (!looping && emit_time_ >= duration) emitting_ = false;
}

}  // namespace salon
