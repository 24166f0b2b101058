/*
 * Passes a furniture piece's models, materials, renderers, level and star template to the shared
 * salon_item functions, with the prefix that keeps its stored level apart from the other kinds'.
 */
#include "game/economy/furniture.h"

#include "game/economy/salon_item.h"

namespace salon {
namespace {
constexpr const char* kKeyPrefix = "levelFurniture";
}

void Furniture::Start() {
  salon_item::start(*this,
                    {furnitureProduct, materialList, meshFilter, meshMaterial, level, starFlow},
                    kKeyPrefix);
}

void Furniture::Upgrade() {
  Ref<Furniture> self(this);
  salon_item::upgrade(
      *this, {furnitureProduct, materialList, meshFilter, meshMaterial, level, starFlow},
      kKeyPrefix, true, [self] {
        // A destroyed piece is skipped; a living one is shown at the level it has when this runs.
        if (self)
          salon_item::show({self->furnitureProduct, self->materialList, self->meshFilter,
                            self->meshMaterial, self->level, self->starFlow});
      });
}

}  // namespace salon
