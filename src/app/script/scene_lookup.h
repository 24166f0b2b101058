#pragma once
// What script lines aim at: objects by name (where several share a name, the one active in
// the hierarchy), their screen points and screen bounds, and frames run for a while. Each
// lookup gives a value or the reason it failed, worded for a script failure.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <variant>

#include "app/script/script.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon::app {

template <class T>
using Lookup = std::variant<T, std::string>;

[[nodiscard]] Lookup<GameObject*> find_named(const std::string& name);

// A UI element's screen rectangle centre, or a 3D object's world position seen by the main
// camera, in screen pixels (origin bottom left).
[[nodiscard]] Lookup<glm::vec2> screen_point_of(const GameObject& object);
// A UI element's screen rectangle, or the screen box around the meshes drawn for a 3D object
// and its active children, as the main camera sees them.
[[nodiscard]] Lookup<UIRect> screen_bounds_of(const GameObject& object);

// A point on the screen: `X Y`, or `@NAME [DX DY]` resolved when the line runs. X Y and DX DY
// are pixels of the reference screen (1080x1920, origin bottom left), placed on the game's
// screen as the UI's canvas is, so a script aims at the same spots on a smaller screen.
struct ScreenTarget {
  std::string name;       // empty for a fixed point
  glm::vec2 point{0.0f};  // the fixed point, or the offset from the named object's point
  [[nodiscard]] Lookup<glm::vec2> resolve() const;
};

// Parses a target at args[first]; `used` is how many words it took. A named target takes
// its offset only when `offset_allowed` words follow it (so `move @Dog 2` reads 2 as seconds).
struct TargetParse {
  ScreenTarget target;
  std::size_t used = 0;
};
[[nodiscard]] std::variant<TargetParse, ParseError> parse_target(
    const std::vector<std::string>& args, std::size_t first, std::size_t words_after);

// A finite decimal number, negatives allowed.
[[nodiscard]] std::optional<double> parse_number(const std::string& word);

// Runs frames until `seconds` of game time have passed (at least one frame), calling
// before_frame(t) first each time with t the game time since the start that the coming frame
// is expected to reach (from the last frame's length). A `finished` that holds after a frame
// ends the run there.
[[nodiscard]] ActionResult run_for(FrameDriver& driver, double seconds,
                                   const std::function<void(double)>& before_frame,
                                   const std::function<bool()>& finished = {});

}  // namespace salon::app
