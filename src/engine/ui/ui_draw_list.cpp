/*
 * Turns the UI node list into draw commands, keeping its order so that later commands belong on
 * top. One walk serves both public functions: the shown list drops whatever has no alpha, the
 * hidden list keeps it. Elements without area, images without fill and texts without characters
 * are dropped from both.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>

namespace salon::engine {
namespace {

// The tint of the control whose own image this is; a label keeps its own colour.
glm::vec4 control_tint(const GameObject& object) {
  // The first enabled control wins, as in control_on. Without one the result is white, which
  // leaves the image's colour as it is.
  for (const auto& c : object.components()) {
    if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->enabled())
      return s->current_tint();
  }
  return glm::vec4(1.0f);
}

void collect_commands(const std::vector<UINode>& nodes, bool shown_only,
                      std::vector<UIDrawCommand>& out) {
  out.clear();
  for (const UINode& node : nodes) {
    const GameObject& object = *node.object;
    const auto* rect = object.get_component<RectElement>();
    if (!rect || (shown_only && node.alpha <= 0.0f)) continue;
    const glm::vec2 size = rect->rect_size();
    if (size.x <= 0.0f || size.y <= 0.0f) continue;
    UIDrawCommand base;
    base.object = &object;
    base.model = object.transform().local_to_world();
    base.local_min = -rect->pivot * size;
    base.local_max = base.local_min + size;
    for (const auto& c : object.components()) {
      if (!c->enabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(c.get())) {
        UIDrawCommand cmd = base;
        cmd.image = image;
        cmd.fill = std::clamp(image->fill_amount, 0.0f, 1.0f);
        // The fill cuts from the right: a width of 200 with pivot 0.5 starts at -100, and a fill
        // of 0.25 ends it at -100 + 50 = -50.
        cmd.local_max.x = cmd.local_min.x + size.x * cmd.fill;
        cmd.color = image->color * control_tint(object);
        cmd.color.w *= node.alpha;
        if (cmd.fill > 0.0f && (cmd.color.w > 0.0f || !shown_only)) out.push_back(cmd);
      } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
        UIDrawCommand cmd = base;
        cmd.text = text;
        cmd.color = text->color;
        cmd.color.w *= node.alpha;
        if (!text->text.empty() && (cmd.color.w > 0.0f || !shown_only)) out.push_back(cmd);
      }
    }
  }
}

}  // namespace

void build_ui_draw_list(const std::vector<UINode>& nodes, std::vector<UIDrawCommand>& out) {
  collect_commands(nodes, true, out);
}

void build_hidden_ui_draw_list(const std::vector<UINode>& nodes, std::vector<UIDrawCommand>& out) {
  collect_commands(nodes, false, out);
}

}  // namespace salon::engine
