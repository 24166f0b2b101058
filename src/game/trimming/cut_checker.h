#pragma once
// Turns trimming into the station's progress. It watches the coverage counter over the pet's
// fur texture: every change of the counted coverage drops a pooled tuft at the shaver and
// gives a light haptic pulse; once the coverage falls below 0.85 the done button is revealed
// (once per level); between 0.85 and 0.95 the trimming hint is taken away.

#include <vector>

#include "game/services/callback.h"
#include "platform/painting.h"
#include "platform/scene.h"

namespace salon {

class CutChecker : public ComponentOf<CutChecker> {
 public:
  static inline Ref<CutChecker> instance;
  // Called after each fur piece the shaver cuts. A listener of a destroyed owner is skipped
  // and removed with its checker.
  static inline std::vector<Callback> onCut;

  std::vector<Ref<GameObject>> cutlist;  // set in the scene; hidden when colouring begins
  int cuttedCount = 0;
  Ref<CoverageCounter> pchannel;  // set in the scene
  float count = 0.0f;             // the ratio as last seen
  Ref<GameObject> shaver;         // set in the scene: where tufts drop, and their parent
  bool isStateFinish = false;

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckCount();
  // Calls every onCut listener, from the list as it stood when the call began.
  static void NotifyCut();

  bool invoke(std::string_view operation, const OperationArg& arg) override;
};

}  // namespace salon
