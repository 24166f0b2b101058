// The process-wide slot table behind every Ref. Slots are reused through a free list; each
// reuse bumps the generation so old handles to the slot read as dead.

#include <vector>

#include "platform/handle.h"

namespace salon {
namespace {

struct Slot {
  Handled* target = nullptr;
  std::uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // index 0 is never handed out
  std::vector<std::uint32_t> free_list;

  HandleId allocate(Handled* target) {
    std::uint32_t index;
    if (!free_list.empty()) {
      index = free_list.back();
      free_list.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.push_back(Slot{});
    }
    slots[index].target = target;
    return HandleId{index, slots[index].generation};
  }

  void release(HandleId id) {
    Slot& slot = slots[id.index];
    slot.target = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // 0 means "no target"
    free_list.push_back(id.index);
  }
};

HandleTable& table() {
  static HandleTable instance;
  return instance;
}

}  // namespace

Handled::Handled() : id_(table().allocate(this)) {}
Handled::Handled(const Handled&) : id_(table().allocate(this)) {}
Handled::~Handled() { table().release(id_); }

Handled* resolve(HandleId id) {
  if (id.empty()) return nullptr;
  auto& slots = table().slots;
  if (id.index >= slots.size()) return nullptr;
  const Slot& slot = slots[id.index];
  return slot.generation == id.generation ? slot.target : nullptr;
}

}  // namespace salon
