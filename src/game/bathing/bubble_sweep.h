#pragma once
// A completion pass over a coat's bubbles, walked a bounded number of entries a frame. The
// jets ask for the pass on every hit past their threshold, several times a frame while a
// nozzle is held; walked at once, each ask would cost the whole coat again. Asks that come
// while a pass is under way fold into one more pass from the start, after it.

#include <cstddef>
#include <vector>

#include "platform/scene.h"
#include "platform/time.h"

namespace salon::bathing {

class BubbleSweep {
 public:
  // Entries walked in one frame, over every pass of the sweep together. A level's own coat
  // (1,400-1,600 bubbles) is done within seven frames of the asking one.
  static constexpr int kEntriesPerFrame = 256;

  // What a pass does to one entry; false stops the pass there, without its ending.
  using Visit = bool (*)(GameObject&);
  using Finish = void (*)();

  BubbleSweep(Visit visit, Finish finish) : visit_(visit), finish_(finish) {}
  // A copied component starts with no pass of its own under way.
  BubbleSweep(const BubbleSweep& other) : BubbleSweep(other.visit_, other.finish_) {}
  BubbleSweep& operator=(const BubbleSweep&) = delete;

  // Starts a pass over `list` on `owner` (whose member it is: the walk ends with the owner),
  // its first entries at once, or asks for one more after the pass under way. A missing entry
  // stops a pass like a refused one; `finish` runs after each pass that met every entry.
  void request(Component& owner, const std::vector<Ref<GameObject>>& list);

  [[nodiscard]] bool under_way() const { return running_; }

 private:
  Routine walk(const std::vector<Ref<GameObject>>& list);
  // One entry's share of this frame's budget; false when the frame has none left.
  bool take_one();

  Visit visit_;
  Finish finish_;
  bool running_ = false;
  bool again_ = false;
  long budget_frame_ = -1;
  int spent_ = 0;
};

}  // namespace salon::bathing
