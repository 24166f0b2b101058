/*
 * Steps the current world's active animators, through their state machine when one is set, and its
 * simple animations by the same dt, in one visit.
 */
#include "engine/animation/animation_system.h"

#include "engine/scene/world.h"
#include "platform/animation.h"

namespace salon::engine {

void AnimationSystem::animation(float dt) {
  World::current().visit_active_of<Animator, SimpleAnimation>([dt](Component& c) {
    if (auto* animator = dynamic_cast<Animator*>(&c)) {
      if (animator->machine) animator->machine(*animator, dt);
    } else if (auto* simple = dynamic_cast<SimpleAnimation*>(&c)) {
      simple->advance(dt);
    }
  });
}

}  // namespace salon::engine
