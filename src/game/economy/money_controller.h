#pragma once
// The player's money: kept in the stored settings, shown as "$" + amount, every change shown
// as a short count, and an earning shown as a burst of logo copies that hop away and fly into
// the counter's logo.

#include <glm/glm.hpp>
#include <string>

#include "platform/scene.h"
#include "platform/tween.h"

namespace salon {

class AudioManager;

class MoneyController : public ComponentOf<MoneyController> {
 public:
  static inline Ref<MoneyController> instance;

  int money = 0;  // the scene's value is a new player's starting balance
  Ref<GameObject> moneyLogo;
  Ref<GameObject> moneyLogoPrefab;  // a hidden template; copies are shown
  Ref<AudioManager> coinAudio;      // clip 0 as each coin of a burst lands

  void Awake() override { instance = this; }
  void Start() override;

  // Changes the balance with the counting animation (negative to spend).
  void UpdateMoney(int addQuantity);
  // The same, plus the logo burst from a world position for earnings of 2 or more.
  void UpdateUIMoney(glm::vec3 pos, int addQuantity);

  [[nodiscard]] static std::string money_label(int amount) {
    std::string label = "$";  // appended, not "$" + ...: GCC 12 warns falsely on that at -O2
    label += std::to_string(amount);
    return label;
  }

 private:
  tween::Tween count_to(int addQuantity);
  void burst(glm::vec3 pos, int addQuantity);
  void show(int amount);
};

}  // namespace salon
