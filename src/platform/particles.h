#pragma once
// Particle emitters. Play and stop act on the emitter and on emitters in child objects.
// "Is playing" is true from play until stop and false at once after stop; a non-looping
// emitter also reads false once its duration has passed and its particles are gone.

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene.h"

namespace salon {

struct Particle {
  glm::vec3 position{0.0f};  // in the emitter's space when local, else world
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 0.05f;
  bool stuck = false;  // held where it hit a collider (the Stick response)
};

class ParticleEmitter : public ComponentOf<ParticleEmitter> {
 public:
  bool play_on_activation = false;
  bool looping = true;
  float duration = 1.0f;  // seconds of emission per loop
  float rate = 30.0f;     // particles per second
  int burst = 0;          // particles emitted at once when play starts
  float lifetime = 1.0f;  // seconds
  float start_speed =
      1.0f;  // units per second, along the emitter's forward axis, spread by `cone_degrees`
  float cone_degrees = 15.0f;
  float start_size = 0.05f;
  glm::vec3 gravity{0.0f};
  glm::vec4 color{1.0f};
  // Streaks: each particle is drawn longer along its motion by speed × stretch (seconds).
  float stretch = 0.0f;
  bool local_space = false;
  int max_particles = 500;

  // Collision with enabled solid colliders on the layers of `collision_mask`, one cast per
  // particle per update along its path (at most `max_casts` particles per update).
  bool collide = false;
  std::uint32_t collision_mask = kDefaultRaycastLayers;
  int max_casts = 500;
  enum class Response { Kill, Bounce, Stick };
  Response response = Response::Kill;
  float bounciness = 0.3f;  // Bounce: the share of the normal speed kept
  // Also report enabled trigger colliders in the mask (no response, no painting).
  bool hit_triggers = false;
  // Deliver OnParticleCollision(object hit) to this object's components, once per object hit
  // per update, in first-contact order.
  bool send_hits = false;

  struct Collision {
    glm::vec3 point{0.0f};   // world
    glm::vec3 normal{0.0f};  // world, unit
    Ref<GameObject> object;  // the collider's own object
  };
  // This update's collisions with solid colliders, every point (the brushes paint at each).
  [[nodiscard]] const std::vector<Collision>& collisions() const { return collisions_; }

  void play();
  void stop();
  [[nodiscard]] bool is_playing() const;
  void clear();

  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;

  // Advances emission and particles by dt; called by the particle system at step 10.
  void simulate(float dt);
  // Engine side: the collision pass fills this update's collisions.
  [[nodiscard]] std::vector<Collision>& collisions_for_update() { return collisions_; }
  [[nodiscard]] std::vector<Particle>& particles_for_update() { return particles_; }

 private:
  void play_self();
  void stop_self();
  [[nodiscard]] bool self_playing() const;

  std::vector<Particle> particles_;
  std::vector<Collision> collisions_;
  bool playing_ = false;    // what is_playing reports
  bool emitting_ = false;   // still making particles
  float emit_time_ = 0.0f;  // seconds since play, within the current loop
  float emit_debt_ = 0.0f;  // fractional particles owed
  std::uint32_t noise_ = 0x9E3779B9u;
};

}  // namespace salon
