#pragma once
// One-shot delayed callbacks on the main thread, walked once per frame. The sound players
// use it to re-open their gate after the minimum gap between two clips.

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
