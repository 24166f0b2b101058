/*
 * Passes a station's models, materials, renderers, level and star template to the shared
 * salon_item functions, and lets each station choose whether its upgrade eases.
 */
#include "game/economy/saloon.h"

#include "game/economy/salon_item.h"

namespace salon {
namespace {
constexpr const char* kKeyPrefix = "levelSaloon";
}

void Saloon::Start() {
  salon_item::start(
      *this, {saloonProducts, materialList, meshFilter, meshMaterial, level, starFlow}, kKeyPrefix);
}

void Saloon::Upgrade() {
  Ref<Saloon> self(this);
  // With isntEase set the fourth argument is false, where furniture and decorations pass true.
  salon_item::upgrade(
      *this, {saloonProducts, materialList, meshFilter, meshMaterial, level, starFlow}, kKeyPrefix,
      !isntEase, [self] {
        if (self)
          salon_item::show({self->saloonProducts, self->materialList, self->meshFilter,
                            self->meshMaterial, self->level, self->starFlow});
      });
}

}  // namespace salon
