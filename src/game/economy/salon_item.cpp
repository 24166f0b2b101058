#include "game/economy/salon_item.h"

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kShrinkSeconds = 0.3f;
constexpr float kGrowSeconds = 0.6f;

}  // namespace

std::string SalonItem::key() const {
  std::string k(key_prefix());
  k += game_object().name();
  return k;
}

void SalonItem::show() {
  const auto i = static_cast<std::size_t>(level);
  meshFilter->mesh = models()[i];
  meshMaterial->shared_material = materialList[i];
}

void SalonItem::stars() {
  if (!starFlow) return;
  GameObject& copy = instantiate(*starFlow, game_object());
  copy.set_active(true);
}

void SalonItem::Start() {
  SALON_ASSERT(!models().empty(), "a salon item needs at least one model in its list");
  SALON_ASSERT(materialList.size() >= models().size(), "give a salon item one material per model");
  const std::string k = key();
  const int stored = settings::get_int(k, level);
  const int last = model_count() - 1;
  if (stored < 0 || stored > last) {
    // A stored index this item has no model for (an edited file, or models removed since):
    // show the nearest model there is rather than read past the list.
    log::warn("settings: \"" + k + "\" is " + std::to_string(stored) +
              ", but the item has models 0 to " + std::to_string(last) + "; showing model " +
              std::to_string(stored < 0 ? 0 : last));
    level = stored < 0 ? 0 : last;
  } else {
    level = stored;
  }
  show();
}

void SalonItem::Upgrade() {
  if (level >= model_count() - 1) return;  // the best model already: nothing at all
  ++level;
  settings::set_int(key(), level);
  if (!eases()) {
    show();
    stars();
    return;
  }
  Ref<SalonItem> self(this);
  // The swap happens while the item is out of sight, and shows the level of that moment,
  // so two quick upgrades end on the newer model.
  tween::scale(game_object(), glm::vec3(0.0f), kShrinkSeconds)
      .set_ease(tween::Ease::InBack)
      .on_complete([self] {
        if (!self) return;
        self->show();
        tween::scale(self->game_object(), glm::vec3(1.0f), kGrowSeconds)
            .set_ease(tween::Ease::OutBack);
        self->stars();
      });
}

}  // namespace salon
