// The platform's clock, routine and scene-list functions, acting on the running engine.

#include "engine/core/engine.h"
#include "platform/lifecycle.h"
#include "platform/scene_list.h"
#include "platform/time.h"

namespace salon {

namespace time {
float now() { return engine::Engine::current().clock().now(); }
float delta() { return engine::Engine::current().clock().delta(); }
// A constant, so unlike its neighbours it needs no running engine.
float fixed_step() { return engine::Clock::kPhysicsStep; }
long frame_count() { return engine::Engine::current().clock().frame_count(); }
void set_target_fps(int fps) { engine::Engine::current().clock().set_target_fps(fps); }
int target_fps() { return engine::Engine::current().clock().target_fps(); }
// Uses the Game hold, while Engine::set_in_background() uses Background, so each is set and
// queried separately.
void set_paused(bool paused) {
  engine::Engine::current().clock().set_held(engine::Clock::Hold::Game, paused);
}
bool paused() { return engine::Engine::current().clock().held_by(engine::Clock::Hold::Game); }
double run_seconds() { return engine::Engine::current().clock().run_seconds(); }
}  // namespace time

// The due time is fixed at the call, on the game clock: 1.5 seconds asked for at 10.0 falls due at
// 11.5.
void call_later(Component& component, std::string operation, float seconds) {
  auto& engine = engine::Engine::current();
  engine.scheduler().call_later(component, std::move(operation), engine.clock().now() + seconds);
}

void start_routine(Component& owner, Routine routine) {
  engine::Engine::current().scheduler().start_routine(owner, std::move(routine));
}

void stop_routines(Component& owner) { engine::Engine::current().scheduler().stop_routines(owner); }

namespace scenes {
int count() { return engine::Engine::current().scene_list().count(); }

// The index is -1 until a first scene is loaded; an index the list lacks gets an empty name.
ActiveScene active() {
  auto& engine = engine::Engine::current();
  const int index = engine.active_build_index();
  return ActiveScene{
      index, engine.scene_list().contains(index) ? engine.scene_list().name(index) : std::string{}};
}

// The current scene stays until the frame's update phases are over. A refused index is logged by
// request_load(), and its false result is not passed on.
void load(int build_index) { engine::Engine::current().request_load(build_index); }
}  // namespace scenes

namespace lifecycle {
// Only raises a flag; whatever drives the frames has to read quit_requested().
void request_quit() { engine::Engine::current().request_quit(); }
bool in_background() { return engine::Engine::current().in_background(); }
}  // namespace lifecycle

}  // namespace salon
