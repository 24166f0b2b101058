// The platform's tween functions, acting on the installed tween system.

#include "engine/scene/euler.h"
#include "engine/tween/tween_system.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace salon::tween {
namespace {

// current() asserts that a system is installed, so everything here except alive() needs one to
// exist first.
engine::TweenSystem& system() { return engine::TweenSystem::current(); }

}  // namespace

// This and the setters below pass the id on and return the same handle for chaining. The system
// looks the id up each time, so a call on an ended tween changes nothing.
Tween& Tween::set_ease(Ease e) {
  system().set_ease(id_, e);
  return *this;
}

Tween& Tween::set_delay(float seconds) {
  system().set_delay(id_, seconds);
  return *this;
}

Tween& Tween::set_loops(int loops) {
  system().set_loops(id_, loops);
  return *this;
}

Tween& Tween::set_id(std::string id) {
  system().set_id(id_, std::move(id));
  return *this;
}

// Replaces an earlier callback. Set once the tween has started, it is not run.
Tween& Tween::on_start(std::function<void()> f) {
  system().set_on_start(id_, std::move(f));
  return *this;
}

Tween& Tween::on_complete(std::function<void()> f) {
  system().set_on_complete(id_, std::move(f));
  return *this;
}

bool Tween::alive() const {
  // Testing a handle is always legal, even with no engine running.
  const engine::TweenSystem* s = engine::TweenSystem::current_or_null();
  return s && s->alive(id_);
}

Tween move(GameObject& target, glm::vec3 world_to, float duration) {
  return Tween(system().add(engine::TweenKind::Move, target, glm::vec4(world_to, 0.0f), duration));
}

// The value fills all four components, but only the first is read for MoveX and MoveY.
Tween move_x(GameObject& target, float world_x, float duration) {
  return Tween(system().add(engine::TweenKind::MoveX, target, glm::vec4(world_x), duration));
}

Tween move_y(GameObject& target, float world_y, float duration) {
  return Tween(system().add(engine::TweenKind::MoveY, target, glm::vec4(world_y), duration));
}

// Works in local space, unlike move. The hop comes on top of the straight path and is gone at both
// ends, so the object lands on local_to itself.
Tween jump(GameObject& target, glm::vec3 local_to, float height, float duration) {
  return Tween(
      system().add(engine::TweenKind::Jump, target, glm::vec4(local_to, 0.0f), duration, height));
}

// The angles become a quaternion up front, so the tween blends whole rotations, not three separate
// angles.
Tween rotate_to(GameObject& target, glm::vec3 euler_degrees, float duration) {
  return Tween(system().add_rotation(target, engine::quat_from_euler(euler_degrees), duration));
}

Tween scale(GameObject& target, glm::vec3 local_to, float duration) {
  return Tween(system().add(engine::TweenKind::Scale, target, glm::vec4(local_to, 0.0f), duration));
}

// get is called once, when the delay has passed, and set on each pass from then on. Whatever the
// two capture must stay valid while the owner lives and the tween runs.
Tween value(Handled& owner, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
  return Tween(system().add_value(owner, std::move(get), std::move(set), to, duration));
}

Tween value_int(Handled& owner, std::function<int()> get, std::function<void(int)> set, int to,
                float duration) {
  return Tween(system().add_value(owner, std::move(get), std::move(set), to, duration));
}

Tween value_vec3(Handled& owner, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                 glm::vec3 to, float duration) {
  return Tween(system().add_value(owner, std::move(get), std::move(set), to, duration));
}

Tween value_vec4(Handled& owner, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                 glm::vec4 to, float duration) {
  return Tween(system().add_value(owner, std::move(get), std::move(set), to, duration));
}

// Value tweens store their owner's handle where object tweens store the object's, so one call ends
// both sorts.
void kill(const Handled& target) { system().kill(target.handle_id()); }

std::size_t live_count() { return system().live_count(); }

}  // namespace salon::tween
