/*
 * Flattens the live canvases' object trees into lists that drawing and hit tests share, and
 * answers which object a pointer reaches. Fader alpha is multiplied on the way down, starting from
 * what lies above the canvas. The usual path for a press is collect_ui_nodes, hit_test,
 * pointer_target, then control_on. The lists hold raw pointers, so they must be collected anew
 * once objects may have been destroyed.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/ui/canvas_registry.h"
#include "engine/ui/rect_layout.h"

namespace salon::engine {
namespace {

// Several faders on one object multiply: 0.5 and 0.5 give 0.25. Each is clamped first, so the
// product stays within 0..1.
float own_fader(const GameObject& object) {
  float alpha = 1.0f;
  for (const auto& c : object.components()) {
    if (auto* f = dynamic_cast<const GroupFader*>(c.get()); f && f->enabled())
      alpha *= std::clamp(f->alpha, 0.0f, 1.0f);
  }
  return alpha;
}

// A canvas under faded objects is faded by all of them.
float faded_above(const GameObject& root) {
  float above = 1.0f;
  // Starts at the parent because the walks apply the root's own fader; starting at the root would
  // count it twice.
  for (GameObject* p = root.transform().parent(); p; p = p->transform().parent())
    above *= own_fader(*p);
  return above;
}

void walk(GameObject& object, const UICanvas& canvas, float alpha, std::vector<UINode>& out) {
  // An inactive object cuts off its whole subtree. A fully faded one does not: it stays in the
  // list with alpha 0.
  if (!object.active_in_hierarchy()) return;
  alpha *= own_fader(object);
  out.push_back({&object, &canvas, alpha});
  for (GameObject* child : object.transform().children()) walk(*child, canvas, alpha, out);
}

void walk_hidden(GameObject& object, const UICanvas& canvas, float alpha, bool hidden,
                 std::vector<UINode>& out) {
  // Once set, this holds for the whole subtree, so active_self is enough here. Objects that are
  // shown are not listed, but their children are still searched.
  hidden = hidden || !object.active_self();
  const float own = own_fader(object);
  hidden = hidden || own <= 0.0f;
  alpha *= own;
  if (hidden) out.push_back({&object, &canvas, alpha});
  for (GameObject* child : object.transform().children())
    walk_hidden(*child, canvas, alpha, hidden, out);
}

bool is_raycast_target(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycast_target)
      return true;
    if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycast_target) return true;
  }
  return false;
}

// Whether a control is interactable is not asked: a greyed-out button still takes the press, so it
// does not reach a handler further up.
bool takes_pointer(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const PointerHandler*>(c.get()))
      return true;
  }
  return false;
}

}  // namespace

void collect_ui_nodes(std::vector<UINode>& out) {
  out.clear();
  for (UICanvas* canvas : live_canvases()) {
    GameObject& root = canvas->game_object();
    walk(root, *canvas, faded_above(root), out);
  }
}

void collect_hidden_ui_nodes(std::vector<UINode>& out) {
  out.clear();
  for (UICanvas* canvas : live_canvases()) {
    GameObject& root = canvas->game_object();
    const float above = faded_above(root);
    walk_hidden(root, *canvas, above, above <= 0.0f, out);
  }
}

GameObject* hit_test(const std::vector<UINode>& nodes, glm::vec2 world) {
  // Backwards, so the object drawn last is found first. Alpha is not looked at: fading an object
  // out leaves it hittable, while deactivating it removes it from the list.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    GameObject& object = *it->object;
    const auto* element = object.get_component<RectElement>();
    if (!element || !is_raycast_target(object)) continue;
    if (element_world_rect(object, *element).contains(world)) return &object;
  }
  return nullptr;
}

GameObject* pointer_target(GameObject* hit) {
  // A press on a button's label thus finds the button above it.
  for (GameObject* o = hit; o; o = o->transform().parent())
    if (takes_pointer(*o)) return o;
  return nullptr;
}

Selectable* control_on(GameObject* object) {
  // Null is accepted so that the result of pointer_target can be passed straight in.
  if (!object) return nullptr;
  for (const auto& c : object->components()) {
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return s;
  }
  return nullptr;
}

float fader_alpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o; o = o->transform().parent()) alpha *= own_fader(*o);
  return alpha;
}

}  // namespace salon::engine
