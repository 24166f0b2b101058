#pragma once
// Tweens: a property of an object (or a value behind a getter and setter) moves from wherever
// it is when the tween starts to a target over a duration. The game starts tweens and forgets
// them; a Tween is a weak handle, and dropping it never cancels anything. Only kill() of the
// target, or the target's destruction, ends one early, and then silently.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "platform/handle.h"

namespace salon {

class GameObject;

namespace tween {

// Default is out-quadratic, 1 − (1 − p)².
enum class Ease { Default, Linear, InOutQuad, InBack, OutBack };

struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a tween
};

// Setters on a tween that has already ended do nothing, so a kept handle is always safe.
class Tween {
 public:
  Tween() = default;
  explicit Tween(TweenId id) : id_(id) {}

  Tween& set_ease(Ease e);
  Tween& set_delay(float seconds);
  // 1 (the default) runs once; n > 1 runs n times back and forth and completes on the last;
  // -1 runs back and forth for ever and never completes.
  Tween& set_loops(int loops);
  Tween& set_id(std::string id);  // kept on the tween for debugging; never looked up
  Tween& on_start(std::function<void()> f);
  Tween& on_complete(std::function<void()> f);

  // Still running: neither completed nor killed, and its target or owner is alive.
  [[nodiscard]] bool alive() const;
  [[nodiscard]] TweenId id() const { return id_; }

 private:
  TweenId id_;
};

// Durations and delays are seconds of game time.
Tween move(GameObject& target, glm::vec3 world_to, float duration);
Tween move_x(GameObject& target, float world_x, float duration);
Tween move_y(GameObject& target, float world_y, float duration);
// One hop in local axes: lerp(start, end, e) + (0, 4·height·p(1 − p), 0); peaks at height at
// mid-time, whatever the easing, and lands exactly on local_to.
Tween jump(GameObject& target, glm::vec3 local_to, float height, float duration);
// World rotation, the shorter way (at most 180°) from the start to the Euler angles' rotation.
Tween rotate_to(GameObject& target, glm::vec3 euler_degrees, float duration);
Tween scale(GameObject& target, glm::vec3 local_to, float duration);

// The getter is read once, when the tween starts; the setter is called on every pass. Both
// stop with the owner: a dead owner's tween ends without another call.
Tween value(Handled& owner, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);
// round(start + (end − start)·e), ties away from zero; exactly start and end at the ends.
Tween value_int(Handled& owner, std::function<int()> get, std::function<void(int)> set, int to,
                float duration);
Tween value_vec3(Handled& owner, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                 glm::vec3 to, float duration);
Tween value_vec4(Handled& owner, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                 glm::vec4 to, float duration);

// Ends every tween whose target or owner is that: no callbacks, no further writes, and the
// property keeps the value it last got.
void kill(const Handled& target);

// Tweens still running (a tween whose target died counts no longer).
[[nodiscard]] std::size_t live_count();

// e = f(p) for p in [0, 1]; back easings overshoot outside [0, 1] in between.
[[nodiscard]] float ease(Ease e, float p);

}  // namespace tween
}  // namespace salon
