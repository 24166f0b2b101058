#include "content/pet_animation.h"

#include "content/layers.h"
#include "game/bathing/anim_controller.h"
#include "game/bathing/animation_controller.h"

namespace salon::content {

void add_pet_animation(const DogParts& dog) {
  // A quick blink every few seconds reads as alive without drawing the eye.
  auto& blink = dog.dog->add_component<AnimController>();
  blink.animationLength = 0.16f;
  blink.delay = 3.5f;

  auto& reaction = dog.dog->add_component<AnimationController>();
  reaction.anim = dog.animator;
  reaction.modelLayer = layers::mask(layers::kPet);
}

}  // namespace salon::content
