/*
 * Passes a decoration's models, materials, renderers, level and star template to the shared
 * salon_item functions, so that its start and upgrade differ from the other kinds' only in list
 * and prefix.
 */
#include "game/economy/decoration.h"

#include "game/economy/salon_item.h"

namespace salon {
namespace {
constexpr const char* kKeyPrefix = "levelDecoration";
}

void Decoration::Start() {
  salon_item::start(*this,
                    {decorationProducts, materialList, meshFilter, meshMaterial, level, starFlow},
                    kKeyPrefix);
}

void Decoration::Upgrade() {
  Ref<Decoration> self(this);
  salon_item::upgrade(
      *this, {decorationProducts, materialList, meshFilter, meshMaterial, level, starFlow},
      kKeyPrefix, true, [self] {
        // The handle is tested because the decoration may be gone when this runs; level is read
        // here, not captured.
        if (self)
          salon_item::show({self->decorationProducts, self->materialList, self->meshFilter,
                            self->meshMaterial, self->level, self->starFlow});
      });
}

}  // namespace salon
