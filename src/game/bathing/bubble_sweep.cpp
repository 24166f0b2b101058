/*
 * Runs one resumable walk per sweep; requests made meanwhile only set a flag, and a per-frame
 * budget decides when the walk must pause.
 */
#include "game/bathing/bubble_sweep.h"

namespace salon::bathing {

void BubbleSweep::request(Component& owner, const std::vector<Ref<GameObject>>& list) {
  if (running_) {
    again_ = true;
    return;
  }
  // Set before the routine starts: a short list can finish inside that call, and its cleared flag
  // must stay cleared.
  running_ = true;
  start_routine(owner, walk(list));
}

bool BubbleSweep::take_one() {
  const long frame = time::frame_count();
  if (frame != budget_frame_) {
    budget_frame_ = frame;
    spent_ = 0;
  }
  // For 1,500 entries, five frames take 1,280 and the sixth the other 220.
  if (spent_ >= kEntriesPerFrame) return false;
  ++spent_;
  return true;
}

Routine BubbleSweep::walk(const std::vector<Ref<GameObject>>& list) {
  do {
    again_ = false;
    bool whole = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
      while (!take_one()) co_await Wait{0.0f};
      GameObject* bubble = list[i].get();
      if (!bubble || !visit_(*bubble)) {
        whole = false;
        break;
      }
    }
    if (whole) finish_();
  } while (again_);
  running_ = false;
}

}  // namespace salon::bathing
