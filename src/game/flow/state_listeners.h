#pragma once
// The class-wide list of state-change listeners. Subscribing and unsubscribing replace the
// whole list with one compare-and-swap, so a change made while listeners are being notified
// never disturbs that notification.

#include <atomic>
#include <memory>
#include <vector>

#include "game/flow/game_state.h"
#include "game/services/callback.h"

namespace salon {

using StateListener = BoundMethod<GameState>;

class StateListeners {
 public:
  StateListeners() : list_(std::make_shared<const std::vector<StateListener>>()) {}

  // Adds at the end.
  void subscribe(const StateListener& listener);
  // Removes the most recently added equal listener; nothing when none matches.
  void unsubscribe(const StateListener& listener);
  // In subscription order, from the list as it stood when notification began.
  void notify(GameState state) const;
  [[nodiscard]] bool empty() const { return list_.load()->empty(); }
  [[nodiscard]] std::size_t size() const { return list_.load()->size(); }

 private:
  template <class Change>
  void replace(Change change);

  std::atomic<std::shared_ptr<const std::vector<StateListener>>> list_;
};

}  // namespace salon
