#include "engine/particles/particle_system.h"

#include "engine/scene/world.h"
#include "platform/particles.h"

namespace salon::engine {

void ParticleSystem::particles(float dt) {
  World::current().visit_active([dt](Component& c) {
    if (auto* emitter = dynamic_cast<ParticleEmitter*>(&c)) emitter->simulate(dt);
  });
}

}  // namespace salon::engine
