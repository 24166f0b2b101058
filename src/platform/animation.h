#pragma once
// Animation. An Animator is a state machine whose parameters game code sets; the machine
// itself is scene content (a function that poses the object from the parameters each frame).
// A SimpleAnimation plays one clip: play() starts it from its beginning, stop() keeps the pose.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace salon {

class Animator : public ComponentOf<Animator> {
 public:
  // Declares a parameter; setting an undeclared name does nothing.
  void declare_float(std::string name, float initial = 0.0f) { floats_[std::move(name)] = initial; }
  void declare_bool(std::string name, bool initial = false) { bools_[std::move(name)] = initial; }
  void set_float(std::string_view name, float value);
  void set_bool(std::string_view name, bool value);
  [[nodiscard]] float get_float(std::string_view name) const;
  [[nodiscard]] bool get_bool(std::string_view name) const;

  // The state machine: runs in the animation phase while the animator is active.
  std::function<void(Animator&, float dt)> machine;

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
};

class SimpleAnimation : public ComponentOf<SimpleAnimation> {
 public:
  // Poses the object at a time into the clip.
  std::function<void(GameObject&, float seconds)> clip;
  float length = 1.0f;
  bool loop = true;

  void play();
  void stop();
  [[nodiscard]] bool is_playing() const { return playing_; }
  [[nodiscard]] float time() const { return time_; }

  // Called by the animation system.
  void advance(float dt);

 private:
  bool playing_ = false;
  float time_ = 0.0f;
};

}  // namespace salon
