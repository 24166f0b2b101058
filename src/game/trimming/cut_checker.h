#pragma once
// Turns trimming into the station's progress. It reads the coverage counter on the pet's fur
// texture; each time the counted value moves, a tuft from the pool falls at the shaver and the
// phone gives a light pulse. Under 0.85 the done button comes out (once per level); from 0.95
// down to 0.85 the trimming hint is put away.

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
  static void notify_cut();

  bool invoke(std::string_view operation, const OperationArg& arg) override;
};

}  // namespace salon
