#pragma once
// Callbacks that run once after a delay, on the main thread, checked once per frame. The sound
// players lean on it to let sound through again once the shortest allowed spacing between
// clips has passed.

#include <string>
#include <string_view>
#include <vector>

#include "game/services/callback.h"
#include "platform/scene.h"

namespace salon {

struct TimedEvent {
  std::string Tag;
  float TimeToExecute = 0.0f;
  Callback Method;
  bool dismissed = false;  // left in place while a walk runs, swept afterwards
};

class MainTimer : public ComponentOf<MainTimer> {
 public:
  std::vector<TimedEvent> events;  // in the order added

  void Add(Callback method, float inSeconds, std::string tag);
  // Removes the first pending entry with that callback, if any.
  void Dismiss(const Callback& method);
  // Removes the first pending entry with that tag; an empty tag removes nothing.
  void Dismiss(std::string_view tag);

  void Update() override;

  [[nodiscard]] std::size_t pending_count() const;

 private:
  void sweep();
  bool walking_ = false;
};

}  // namespace salon
