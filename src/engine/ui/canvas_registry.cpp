/*
 * Keeps one program-wide list of canvases in the order in which they were enabled, and hands out
 * the outermost live ones sorted for the UI passes. UICanvas's enable and disable hooks add and
 * remove entries. live_canvases prunes dead handles, then filters and sorts a separate vector, so
 * the list itself keeps its activation order from call to call.
 */
#include "engine/ui/canvas_registry.h"

#include <algorithm>

namespace salon::engine {
namespace {

// Weak handles: a destroyed canvas gets no disable hook, so dead entries are pruned on use.
std::vector<Ref<UICanvas>>& registry() {
  static std::vector<Ref<UICanvas>> canvases;
  return canvases;
}

bool has_canvas_ancestor(const GameObject& object) {
  // A disabled canvas above does not count, so the one below it then stands as outermost itself.
  for (GameObject* p = object.transform().parent(); p; p = p->transform().parent()) {
    if (auto* c = p->get_component<UICanvas>(); c && c->is_active_and_enabled()) return true;
  }
  return false;
}

}  // namespace

void register_canvas(UICanvas& canvas) {
  auto& list = registry();
  if (std::find(list.begin(), list.end(), Ref<UICanvas>(canvas)) == list.end())
    list.emplace_back(canvas);
}

void unregister_canvas(UICanvas& canvas) {
  auto& list = registry();
  std::erase(list, Ref<UICanvas>(canvas));
}

std::vector<UICanvas*> live_canvases() {
  auto& list = registry();
  std::erase_if(list, [](const Ref<UICanvas>& c) { return !c.alive(); });
  std::vector<UICanvas*> out;
  for (const auto& ref : list) {
    UICanvas* canvas = ref.get();
    if (canvas->is_active_and_enabled() && !has_canvas_ancestor(canvas->game_object()))
      out.push_back(canvas);
  }
  std::stable_sort(out.begin(), out.end(), [](const UICanvas* a, const UICanvas* b) {
    return a->sort_order < b->sort_order;
  });
  return out;
}

}  // namespace salon::engine
