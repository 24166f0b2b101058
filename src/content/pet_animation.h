#pragma once
// The drivers of the dog's animator: the blink, and the reaction to being bathed.

#include "content/dog_model.h"

namespace salon::content {

void add_pet_animation(const DogParts& dog);

}  // namespace salon::content
