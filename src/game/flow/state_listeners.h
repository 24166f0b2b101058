#pragma once
// The class-wide list of state-change listeners. Subscribing and unsubscribing replace the
// whole list (never edit it in place), so a change made while listeners are being notified
// never disturbs that notification: it goes on over the list it started with.

#include <memory>
#include <mutex>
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
  [[nodiscard]] bool empty() const { return snapshot()->empty(); }
  [[nodiscard]] std::size_t size() const { return snapshot()->size(); }

 private:
  using List = std::shared_ptr<const std::vector<StateListener>>;
  template <class Change>
  void replace(Change change);
  [[nodiscard]] List snapshot() const;

  // The lock guards only the pointer's swap and copy, never a notification.
  mutable std::mutex mutex_;
  List list_;
};

}  // namespace salon
