#include "game/economy/money_controller.h"

#include <algorithm>
#include <limits>

#include "game/flow/ui_controller.h"
#include "game/services/audio_manager.h"
#include "platform/random.h"
#include "platform/settings.h"

namespace salon {
namespace {
constexpr float kCountSeconds = 0.5f;

// A balance at the top (or bottom) of the integer range stays there instead of wrapping.
int saturating_add(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void MoneyController::Start() {
  money = settings::get_int("money", money);
  show(money);
}

void MoneyController::show(int amount) {
  UIController::instance->moneyText->text = money_label(amount);
}

tween::Tween MoneyController::count_to(int addQuantity) {
  const int end = saturating_add(money, addQuantity);
  // The stored balance moves in one go as the counter starts rolling, so quitting mid-count
  // loses nothing.
  return tween::value_int(
             *this, [this] { return money; }, [this](int shown) { show(shown); }, end,
             kCountSeconds)
      .on_start([this, addQuantity] {
        money = saturating_add(money, addQuantity);
        settings::set_int("money", money);
      });
}

void MoneyController::UpdateMoney(int addQuantity) { count_to(addQuantity); }

void MoneyController::UpdateUIMoney(glm::vec3 pos, int addQuantity) {
  count_to(addQuantity).on_complete([this] {
    if (money < 0) money = 0;  // in memory only: the stored value and the text stay
  });
  burst(pos, addQuantity);
}

void MoneyController::burst(glm::vec3 pos, int addQuantity) {
  if (addQuantity < 2) return;
  GameObject& flow = UIController::instance->game_object();
  const glm::quat rotation = transform().rotation();
  Ref<GameObject> logo = moneyLogo;
  Ref<AudioManager> chime = coinAudio;
  for (int i = 0; i < addQuantity / 2; ++i) {
    GameObject& copy = instantiate(*moneyLogoPrefab, pos, rotation);
    copy.set_active(true);
    copy.transform().set_parent(&flow, true);
    copy.transform().set_local_scale(glm::vec3(1.0f));
    const int dx = random::int_range(-20, 20);
    const int height = random::int_range(5, 10);
    const float hop_seconds = random::float_range(0.5f, 1.0f);
    Ref<GameObject> handle(&copy);
    tween::jump(copy, {pos.x + static_cast<float>(dx), pos.y, pos.z}, static_cast<float>(height),
                hop_seconds)
        .on_complete([handle, logo, chime] {
          if (!handle || !logo) return;
          tween::move(*handle, logo->transform().position(), random::float_range(0.5f, 1.0f))
              .on_complete([handle, chime] {
                // The player's gate drops the coins that land too close behind another.
                if (chime) chime->PlayOneShot(0);
                destroy(handle);
              });
        });
  }
}

}  // namespace salon
