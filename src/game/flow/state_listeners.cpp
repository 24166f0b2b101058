#include "game/flow/state_listeners.h"

#include <algorithm>

namespace salon {

template <class Change>
void StateListeners::replace(Change change) {
  auto seen = list_.load();
  for (;;) {
    auto next = std::make_shared<std::vector<StateListener>>(*seen);
    if (!change(*next)) return;
    std::shared_ptr<const std::vector<StateListener>> desired = std::move(next);
    // On failure `seen` is refreshed and the change is built again from it.
    if (list_.compare_exchange_weak(seen, desired)) return;
  }
}

void StateListeners::subscribe(const StateListener& listener) {
  replace([&](std::vector<StateListener>& list) {
    list.push_back(listener);
    return true;
  });
}

void StateListeners::unsubscribe(const StateListener& listener) {
  replace([&](std::vector<StateListener>& list) {
    auto it = std::find(list.rbegin(), list.rend(), listener);
    if (it == list.rend()) return false;
    list.erase(std::next(it).base());
    return true;
  });
}

void StateListeners::notify(GameState state) const {
  const auto snapshot = list_.load();
  for (const auto& listener : *snapshot) listener(state);
}

}  // namespace salon
