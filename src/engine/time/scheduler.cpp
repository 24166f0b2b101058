/*
 * Keeps delayed calls and suspended routines, each tied to a component, and runs the due ones in
 * run_due. A routine takes its first step at once in start_routine and joins the list only if it
 * suspends. Both paths step it through resume, which frees the handle once the routine has
 * finished or was told to stop.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "platform/log.h"

namespace salon::engine {

Scheduler::~Scheduler() {
  for (auto& entry : routines_) destroy_handle(entry);
}

void Scheduler::call_later(Component& owner, std::string operation, float due_time) {
  calls_.push_back(DelayedCall{Ref<Component>(owner), std::move(operation), due_time});
}

void Scheduler::destroy_handle(Suspended& entry) {
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
}

void Scheduler::resume(Suspended& entry) {
  // Saved and put back around the step, since a routine may start another one and land here again;
  // the outer one then finds its own stop request intact.
  Routine::Handle previous = std::exchange(running_, entry.handle);
  const HandleId previous_owner = std::exchange(running_owner_, entry.owner.id());
  const bool previous_stop = std::exchange(stop_running_, false);
  entry.handle.resume();
  const bool stop = stop_running_;
  running_ = previous;
  running_owner_ = previous_owner;
  stop_running_ = previous_stop;
  if (stop || entry.handle.done()) destroy_handle(entry);
}

void Scheduler::start_routine(Component& owner, Routine routine) {
  Suspended entry{Ref<Component>(owner), routine.release()};
  if (!entry.handle) return;
  resume(entry);
  if (entry.handle) routines_.push_back(entry);
}

void Scheduler::stop_routines(const Component& owner) {
  const HandleId id = owner.handle_id();
  // Entries are emptied, not erased, because run_due may be walking the list by index; it sweeps
  // the empty ones at its end.
  for (auto& entry : routines_) {
    if (entry.owner.id() == id && entry.handle) destroy_handle(entry);
  }
  // The routine running now cannot be destroyed mid-step; it ends once it suspends.
  if (running_ && running_owner_ == id) stop_running_ = true;
}

void Scheduler::run_due(float now, long frame) {
  // Delayed calls: entries added while running join this pass when already due.
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].due > now) continue;
    // Taken out of the list before it runs, since the operation may schedule more calls and move
    // the storage.
    DelayedCall call = std::move(calls_[i]);
    calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
    // The next call now sits at i. At 0 the index wraps round, and the loop's increment brings it
    // back to 0.
    --i;
    if (Component* owner = call.owner.get()) {
      if (!owner->invoke(call.operation, OperationArg{}))
        log::error("delayed call: the component has no operation named \"" + call.operation + "\"");
    }
  }

  // Routines: only entries that were waiting before this pass; a resumed routine that waits
  // again moves to the end, after every routine that was already waiting.
  const std::size_t waiting = routines_.size();
  std::vector<Suspended> rescheduled;
  for (std::size_t i = 0; i < waiting; ++i) {
    Suspended& entry = routines_[i];  // not used after resume(): starts may grow the list
    if (!entry.handle) continue;
    if (!entry.owner.alive()) {
      destroy_handle(entry);
      continue;
    }
    const auto& promise = entry.handle.promise();
    // A wait stamped with this frame stays suspended even for 0 seconds.
    if (promise.wait_frame >= frame || now < promise.wait_start + promise.wait_seconds) continue;
    // The list entry gives up the handle first, so a stop_routines made within the step cannot
    // destroy a coroutine that is still running.
    Suspended moved = entry;
    entry.handle = {};
    resume(moved);
    if (moved.handle) rescheduled.push_back(moved);
  }
  routines_.insert(routines_.end(), rescheduled.begin(), rescheduled.end());
  std::erase_if(routines_, [](const Suspended& e) { return !e.handle; });
}

void Scheduler::drop_dead_owners() {
  std::erase_if(calls_, [](const DelayedCall& c) { return !c.owner.alive(); });
  for (auto& entry : routines_) {
    if (entry.handle && !entry.owner.alive()) destroy_handle(entry);
  }
  std::erase_if(routines_, [](const Suspended& e) { return !e.handle; });
}

std::size_t Scheduler::routine_count() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                [](const Suspended& e) { return bool(e.handle); }));
}

}  // namespace salon::engine
