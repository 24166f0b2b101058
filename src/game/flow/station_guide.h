#pragma once
// What the player reads at each grooming station, on every level: a short line under the
// progress strip saying what to do, the current station's slot standing out, and a tick on the
// slots of stations already behind. The strip has a slot for each of the six stations; the
// slots outside the strip's own marked icons (rinse and dry) are marked here. Where the next
// screen takes a moment to stage (the end of trimming, the end of dressing), the done button's
// press is answered at once: the finished station is ticked, the next slot stands out and the
// line cheers, so the wait reads as a reward rather than a stall.

#include <string_view>
#include <vector>

#include "game/flow/game_state.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class ProgressController;

class StationGuide : public ComponentOf<StationGuide> {
 public:
  static constexpr float kCurrentScale = 1.12f;

  Ref<Text> line;                           // the line under the strip
  Ref<GameObject> line_plate;               // shown with the line, behind it
  Ref<ProgressController> strip;            // its pictures mark the rinse and dry slots too
  std::vector<Ref<Image>> slots;            // one per station, in station order
  std::vector<Ref<GameObject>> done_marks;  // by slot: shown once that station is behind

  void OnEnable() override;
  void OnDisable() override;

  // What to do at the station of `state`; empty where no station is.
  [[nodiscard]] static std::string_view instruction(GameState state);
  // The station's slot on the strip, or -1.
  [[nodiscard]] static int slot_of(GameState state);
  // What the line says once the station of `state` is done, while the next is staged; empty
  // where the next station follows at once.
  [[nodiscard]] static std::string_view cheer(GameState state);

  // Bound to the done button ahead of the screen flow, so it sees the station being left.
  void StationDone();
  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void on_state(GameState state);
  // Slot `current` stands out; the slots before it are ticked.
  void mark(int current);
};

}  // namespace salon
