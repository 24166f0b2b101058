#include "game/economy/salon_item.h"

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/tween.h"

namespace salon::salon_item {
namespace {

constexpr float kShrinkSeconds = 0.3f;
constexpr float kGrowSeconds = 0.6f;

int model_count(const Fields& f) { return static_cast<int>(f.models.size()); }

void stars(Component& item, const Ref<GameObject>& star_flow) {
  if (!star_flow) return;
  GameObject& copy = instantiate(*star_flow, item.game_object());
  copy.set_active(true);
}

}  // namespace

std::string key(std::string_view prefix, const Component& item) {
  std::string k(prefix);
  k += item.game_object().name();
  return k;
}

void show(const Fields& f) {
  const auto i = static_cast<std::size_t>(f.level);
  f.meshFilter->mesh = f.models[i];
  f.meshMaterial->shared_material = f.materials[i];
}

void start(const Component& item, Fields f, std::string_view prefix) {
  SALON_ASSERT(!f.models.empty(), "a salon item needs at least one model in its list");
  SALON_ASSERT(f.materials.size() >= f.models.size(), "give a salon item one material per model");
  const std::string k = key(prefix, item);
  const int stored = settings::get_int(k, f.level);
  const int last = model_count(f) - 1;
  if (stored < 0 || stored > last) {
    // A stored index this item has no model for (an edited file, or models removed since):
    // show the nearest model there is rather than read past the list.
    log::warn("settings: \"" + k + "\" is " + std::to_string(stored) +
              ", but the item has models 0 to " + std::to_string(last) + "; showing model " +
              std::to_string(stored < 0 ? 0 : last));
    f.level = stored < 0 ? 0 : last;
  } else {
    f.level = stored;
  }
  show(f);
}

void upgrade(Component& item, Fields f, std::string_view prefix, bool animate,
             std::function<void()> show_now) {
  if (f.level >= model_count(f) - 1) return;  // the best model already: nothing at all
  ++f.level;
  settings::set_int(key(prefix, item), f.level);
  if (!animate) {
    show_now();
    stars(item, f.starFlow);
    return;
  }
  GameObject& target = item.game_object();
  Ref<Component> self(&item);
  Ref<GameObject> star_flow = f.starFlow;
  // The swap happens while the item is out of sight, and shows the level of that moment,
  // so two quick upgrades end on the newer model.
  tween::scale(target, glm::vec3(0.0f), kShrinkSeconds)
      .set_ease(tween::Ease::InBack)
      .on_complete([self, star_flow, show_now = std::move(show_now)] {
        if (!self) return;
        show_now();
        tween::scale(self->game_object(), glm::vec3(1.0f), kGrowSeconds)
            .set_ease(tween::Ease::OutBack);
        stars(*self, star_flow);
      });
}

}  // namespace salon::salon_item
