/*
 * Hides the tuft on the shaver's touch and counts it before notifying, so listeners see the new
 * count.
 */
#include "game/trimming/cutable.h"

#include "game/trimming/cut_checker.h"

namespace salon {

void Cutable::OnTriggerEnter(Collider& other) {
  if (!other.game_object().compare_tag("Shaver")) return;
  game_object().set_active(false);
  CutChecker::instance->cuttedCount += 1;
  if (!CutChecker::onCut.empty()) CutChecker::notify_cut();
}

}  // namespace salon
