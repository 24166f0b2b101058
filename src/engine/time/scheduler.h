#pragma once
// Delayed calls by name and routine resumptions, run in scheduling order at their step of the
// frame. Both are owned by a component and vanish with it.

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/time.h"

namespace salon::engine {

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  void call_later(Component& owner, std::string operation, float due_time);
  void start_routine(Component& owner, Routine routine);
  void stop_routines(const Component& owner);

  // Runs due delayed calls, then due routine resumptions.
  void run_due(float now, long frame);
  // Drops work whose owner is gone (after the end-of-frame destructions).
  void drop_dead_owners();

  [[nodiscard]] std::size_t routine_count() const;
  [[nodiscard]] std::size_t pending_call_count() const { return calls_.size(); }

 private:
  struct DelayedCall {
    Ref<Component> owner;
    std::string operation;
    float due;
  };
  struct Suspended {
    Ref<Component> owner;
    Routine::Handle handle;  // owned here; destroyed when finished or dropped
  };

  void resume(Suspended& entry);
  static void destroy_handle(Suspended& entry);

  std::vector<DelayedCall> calls_;
  std::vector<Suspended> routines_;
  Routine::Handle running_;  // the routine being resumed right now, if any
  HandleId running_owner_;
  bool stop_running_ = false;
};

}  // namespace salon::engine
