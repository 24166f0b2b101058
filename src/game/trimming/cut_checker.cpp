/*
 * Watches the fur's coverage ratio and turns its changes into tufts, haptic pulses and progress.
 * CheckCount does the work and is reached from Update while the state is Cutting, from notify_cut
 * through the onCut list, and by name through invoke. Start adds it to that static list and
 * OnDestroy takes it out.
 */
#include "game/trimming/cut_checker.h"

#include <algorithm>

#include "game/flow/done_button.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/named_operations.h"
#include "game/trimming/object_pool.h"
#include "platform/haptics.h"

namespace salon {
namespace {

// Compared in double precision: the float nearest 0.85 (0.85000002) is not below it.
constexpr double kDoneBelow = 0.85;
constexpr double kHintGoneBelow = 0.95;

}  // namespace

void CutChecker::Start() {
  count = pchannel->ratio_a();
  // The list is static and outlives a checker, so entries with dead owners are dropped before this
  // one joins.
  std::erase_if(onCut, [](const Callback& c) { return !c.owner_alive(); });
  onCut.push_back(Callback::bind(*this, &CutChecker::CheckCount));
}

void CutChecker::OnDestroy() {
  const Callback mine = Callback::bind(*this, &CutChecker::CheckCount);
  std::erase_if(onCut, [&](const Callback& c) { return c == mine || !c.owner_alive(); });
}

void CutChecker::Update() {
  if (StateManager::instance->eState == GameState::Cutting) CheckCount();
}

void CutChecker::notify_cut() {
  // Copied so that a listener can change onCut without invalidating the loop.
  const std::vector<Callback> listeners = onCut;
  for (const Callback& listener : listeners) listener();
}

void CutChecker::CheckCount() {
  const float ratio = pchannel->ratio_a();
  if (ratio != count) {
    // Stored at once, so a second call with the same ratio yields no second tuft. A change of
    // whatever size gives at most one.
    count = ratio;
    // Null when the pool is used up: the tuft is skipped but the pulse below still comes.
    if (GameObject* piece = ObjectPool::SharedInstance->GetPooledObject()) {
      piece->transform().set_position(shaver->transform().position());
      piece->transform().set_parent(shaver.get(), true);  // the tuft travels with the tool
    }
    haptics::light_impact();
  }
  const double now = static_cast<double>(pchannel->ratio_a());
  // Tested on every call, changed ratio or not; isStateFinish keeps the reveal to one. A ratio of
  // 0.9 takes the other branch and puts the hint away.
  if (now < kDoneBelow) {
    if (!isStateFinish) {
      reveal_done_button();
      isStateFinish = true;
    }
  } else if (now < kHintGoneBelow) {
    TutorialManager::instance->KillTutorial();
  }
}

bool CutChecker::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<CutChecker> kOperations[] = {
      {"CheckCount", &CutChecker::CheckCount},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
