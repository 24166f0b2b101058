/*
 * Finds what script lines aim at and runs frames for a span of game time. Each lookup returns a
 * variant holding either the value or a sentence saying why there is none, so callers test for the
 * string before taking the value. Parsing keeps just a name and a point; ScreenTarget::resolve
 * searches the scene and scales to the screen when the line runs. UI rectangles are tried first,
 * and the main camera serves the objects that have none.
 */
#include "app/script/scene_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/decimal.h"
#include "engine/ui/canvas_fit.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/renderers.h"

namespace salon::app {
namespace {

std::string in_quotes(const std::string& name) { return "\"" + name + "\""; }

// Extends `box` by the screen points of a mesh's bounding box corners in front of the camera.
void add_mesh_bounds(const Camera& camera, const Mesh& mesh, const glm::mat4& world,
                     glm::ivec2 screen, UIRect& box, bool& any) {
  const Bounds b = mesh.bounds();
  // The three bits of `corner` pick min or max per axis: corner 5 (binary 101) is max.x, min.y,
  // max.z.
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                          corner & 4 ? b.max.z : b.min.z};
    const glm::vec3 s = camera.world_to_screen(glm::vec3(world * glm::vec4(local, 1.0f)), screen);
    if (s.z <= 0.0f) continue;  // behind the camera
    const glm::vec2 p(s);
    // The first point replaces the box instead of growing it, so the box's initial value does not
    // count. Points (300, 200) and then (100, 400) give min (100, 200) and max (300, 400).
    box.min = any ? glm::min(box.min, p) : p;
    box.max = any ? glm::max(box.max, p) : p;
    any = true;
  }
}

void add_subtree_bounds(const Camera& camera, const GameObject& object, glm::ivec2 screen,
                        UIRect& box, bool& any) {
  // An inactive object ends the walk here, so its children add nothing either.
  if (!object.active_in_hierarchy()) return;
  const glm::mat4 world = object.transform().local_to_world();
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->mesh)
      add_mesh_bounds(camera, *r->mesh, world, screen, box, any);
    else if (auto* s = dynamic_cast<const SkinnedMeshRenderer*>(c.get()); s && s->mesh)
      add_mesh_bounds(camera, *s->mesh, world, screen, box, any);
  }
  for (const GameObject* child : object.transform().children())
    add_subtree_bounds(camera, *child, screen, box, any);
}

}  // namespace

Lookup<GameObject*> find_named(const std::string& name) {
  GameObject* object = find_object(name);
  if (!object) return "there is no object named " + in_quotes(name);
  return object;
}

Lookup<glm::vec2> screen_point_of(const GameObject& object) {
  if (auto rect = ui_screen_rect(object)) return rect->center();
  const Camera* camera = Camera::main();
  if (!camera) return "there is no main camera to see " + in_quotes(object.name()) + " through";
  const glm::vec3 s = camera->world_to_screen(object.transform().position(), input::screen_size());
  if (s.z <= 0.0f) return in_quotes(object.name()) + " is behind the main camera";
  return glm::vec2(s);
}

Lookup<UIRect> screen_bounds_of(const GameObject& object) {
  if (auto rect = ui_screen_rect(object)) return *rect;
  const Camera* camera = Camera::main();
  if (!camera) return "there is no main camera to see " + in_quotes(object.name()) + " through";
  UIRect box;
  bool any = false;
  add_subtree_bounds(*camera, object, input::screen_size(), box, any);
  // `any` stays false when no enabled renderer with a mesh had a corner in front of the camera;
  // `box` then holds no measured point.
  if (!any) return in_quotes(object.name()) + " has no mesh in front of the main camera";
  return box;
}

Lookup<glm::vec2> ScreenTarget::resolve() const {
  const engine::CanvasFit fit = engine::CanvasFit::for_screen(input::screen_size());
  if (name.empty()) return fit.to_screen(point);
  auto found = find_named(name);
  if (auto* why = std::get_if<std::string>(&found)) return *why;
  GameObject* object = std::get<GameObject*>(found);
  auto at = screen_point_of(*object);
  if (auto* why = std::get_if<std::string>(&at)) return *why;
  // The offset is a distance, so it is scaled but not placed like a fixed point: at scale 0.5, an
  // offset of (40, -20) adds (20, -10) pixels.
  return std::get<glm::vec2>(at) + point * fit.scale;
}

std::optional<double> parse_number(const std::string& word) {
  std::string_view text = word;
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto value = engine::parse_decimal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::variant<TargetParse, ParseError> parse_target(const std::vector<std::string>& args,
                                                   std::size_t first, std::size_t words_after) {
  if (first >= args.size()) return ParseError{"expected a target: X Y or @NAME [DX DY]"};
  const std::string& head = args[first];
  TargetParse out;
  if (head.starts_with("@")) {
    out.target.name = head.substr(1);
    if (out.target.name.empty()) return ParseError{"'@' needs an object name after it"};
    out.used = 1;
    // `first` is below args.size() here, so the unsigned subtraction cannot wrap. For `move @Dog
    // 2` one word follows the name and 2 + 1 are needed, so no offset is taken; `move @Dog 10 20
    // 2` has three and takes 10 20.
    if (args.size() - first - 1 == 2 + words_after) {
      auto dx = parse_number(args[first + 1]);
      auto dy = parse_number(args[first + 2]);
      if (!dx || !dy)
        return ParseError{"'" + args[first + 1] + " " + args[first + 2] +
                          "' is not a pixel offset DX DY"};
      out.target.point = {static_cast<float>(*dx), static_cast<float>(*dy)};
      out.used = 3;
    }
    // Words left over are no error here; the caller compares `used` with its own word count.
    return out;
  }
  if (first + 1 >= args.size()) return ParseError{"expected a target: X Y or @NAME [DX DY]"};
  auto x = parse_number(args[first]);
  auto y = parse_number(args[first + 1]);
  if (!x || !y)
    return ParseError{"'" + args[first] + " " + args[first + 1] +
                      "' is not a screen point X Y (or @NAME)"};
  out.target.point = {static_cast<float>(*x), static_cast<float>(*y)};
  out.used = 2;
  return out;
}

ActionResult run_for(FrameDriver& driver, double seconds,
                     const std::function<void(double)>& before_frame,
                     const std::function<bool()>& finished) {
  const double start = driver.clock();
  double last = start;
  double step = 1.0 / 60.0;  // until a frame has been measured
  do {
    // With the start at 10, the clock at 10.02 and a last frame of 0.02 s, t is 0.04. The cap at
    // `seconds` keeps a caller that divides by it from going past 1.
    if (before_frame) before_frame(std::min(driver.clock() + step - start, seconds));
    if (!driver.frame()) return driver.stop_reason();
    // A frame that did not advance the clock leaves the earlier step, so the estimate does not
    // drop to zero.
    if (driver.clock() > last) step = driver.clock() - last;
    last = driver.clock();
    if (finished && finished()) break;
  } while (driver.clock() - start < seconds);
  // Empty both when time ran out and when `finished` held; a caller that must know which asks its
  // condition again.
  return std::nullopt;
}

}  // namespace salon::app
