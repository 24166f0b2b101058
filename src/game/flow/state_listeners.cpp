/*
 * Keeps the list as an immutable snapshot: changes build a copy and swap it in, and readers hold
 * the one they took.
 */
#include "game/flow/state_listeners.h"

#include <algorithm>

namespace salon {

StateListeners::List StateListeners::snapshot() const {
  std::lock_guard lock(mutex_);
  return list_;
}

template <class Change>
void StateListeners::replace(Change change) {
  // Held over copy, change and swap, so two simultaneous changes can't start from one list and
  // lose one of them.
  std::lock_guard lock(mutex_);
  auto next = std::make_shared<std::vector<StateListener>>(*list_);
  if (change(*next)) list_ = std::move(next);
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
    // base() points one past a reverse iterator's element, hence the step: in [A, B, A] this
    // erases index 2.
    list.erase(std::next(it).base());
    return true;
  });
}

void StateListeners::notify(GameState state) const {
  const List list = snapshot();
  for (const auto& listener : *list) listener(state);
}

}  // namespace salon
