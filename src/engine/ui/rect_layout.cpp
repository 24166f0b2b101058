#include "engine/ui/rect_layout.h"

#include <algorithm>
#include <vector>

#include "engine/ui/ui_access.h"

namespace salon::engine {
namespace {

const UIRect kCanvasRect{glm::vec2(0.0f), kUIReferenceSize};

struct Node {
  GameObject* object;
  RectElement* element;
  int parent;  // index of the nearest ancestor element in the list, or -1 for the canvas
  glm::vec3 old_position;
  UIRect old_rect;
};

void collect(GameObject& object, int parent, std::vector<Node>& out) {
  int here = parent;
  if (auto* element = object.get_component<RectElement>()) {
    out.push_back({&object, element, parent, object.transform().position(),
                   element_world_rect(object, *element)});
    here = static_cast<int>(out.size()) - 1;
  }
  for (GameObject* child : object.transform().children()) collect(*child, here, out);
}

glm::vec2 anchor_point(const UIRect& parent, const RectElement& e) {
  const glm::vec2 anchor = glm::mix(e.anchor_min, e.anchor_max, e.pivot);
  return parent.min + parent.size() * anchor;
}

glm::vec2 anchor_span(const UIRect& parent, const RectElement& e) {
  return (e.anchor_max - e.anchor_min) * parent.size();
}

}  // namespace

UIRect element_world_rect(const GameObject& object, const RectElement& element) {
  const glm::vec2 size = element.rect_size();
  const glm::vec2 lo = -element.pivot * size;
  const glm::vec2 hi = (glm::vec2(1.0f) - element.pivot) * size;
  const glm::mat4 m = object.transform().local_to_world();
  UIRect r{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
  for (glm::vec2 corner : {lo, glm::vec2(hi.x, lo.y), glm::vec2(lo.x, hi.y), hi}) {
    const glm::vec2 p = glm::vec2(m * glm::vec4(corner, 0.0f, 1.0f));
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

void layout_canvas(GameObject& canvas_root, LayoutMode mode) {
  // Every old placement is read before anything moves: moving a parent carries its children.
  std::vector<Node> nodes;
  for (GameObject* child : canvas_root.transform().children()) collect(*child, -1, nodes);
  if (auto* own = canvas_root.get_component<RectElement>()) {
    // The root's rectangle is the canvas itself.
    UiAccess::span(*own) = kUIReferenceSize - own->size;
    UiAccess::laid_out(*own) = true;
  }

  std::vector<UIRect> new_rects(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Node& n = nodes[i];
    RectElement& e = *n.element;
    const UIRect old_parent = n.parent < 0 ? kCanvasRect : nodes[n.parent].old_rect;
    const UIRect new_parent = n.parent < 0 ? kCanvasRect : new_rects[n.parent];
    const bool authored = mode == LayoutMode::FirstPass && !e.laid_out();
    const glm::vec2 new_anchor = anchor_point(new_parent, e);
    // A kept placement moves only by what its anchor point moved, so an unchanged parent
    // gives back the very same position (no rounding drift from pass to pass).
    const glm::vec2 target =
        authored ? new_anchor + e.anchored_position
                 : glm::vec2(n.old_position) + (new_anchor - anchor_point(old_parent, e));

    UiAccess::span(e) = anchor_span(new_parent, e);
    UiAccess::laid_out(e) = true;
    e.anchored_position = target - new_anchor;
    Transform& t = n.object->transform();
    const glm::vec3 now = t.position();
    if (target.x != now.x || target.y != now.y) t.set_position(glm::vec3(target, now.z));
    new_rects[i] = element_world_rect(*n.object, e);
  }
}

}  // namespace salon::engine
