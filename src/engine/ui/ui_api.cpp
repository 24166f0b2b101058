// The platform's UI queries: canvas to screen, element rectangles, hits and selection.

#include "engine/input/pointer_input.h"
#include "engine/ui/canvas_fit.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"
#include "platform/ui.h"

namespace salon {
namespace {

// Worked out from the pointer input's screen size on every call, so a conversion follows a resize
// at once, even before the canvases are laid out again.
engine::CanvasFit current_fit() {
  const auto* input = engine::PointerInput::current();
  SALON_ASSERT(input, "no pointer input is installed; the engine installs one");
  return engine::CanvasFit::for_screen(input->screen_size());
}

}  // namespace

float ui_scale() { return current_fit().scale; }
glm::vec2 ui_world_to_screen(glm::vec2 world) { return current_fit().to_screen(world); }
glm::vec2 screen_to_ui_world(glm::vec2 screen) { return current_fit().to_world(screen); }

std::optional<UIRect> ui_world_rect(const GameObject& element) {
  const auto* rect = element.get_component<RectElement>();
  if (!rect) return std::nullopt;
  return engine::element_world_rect(element, *rect);
}

std::optional<UIRect> ui_screen_rect(const GameObject& element) {
  auto world = ui_world_rect(element);
  if (!world) return std::nullopt;
  // The fit's scale is always positive, so the mapped min stays the lower corner and max the upper
  // one.
  return current_fit().to_screen(*world);
}

GameObject* ui_hit(glm::vec2 screen) {
  // A list of its own, so the answer reflects the tree at the time of the call. The result is the
  // object with the image or text, not the control above it.
  std::vector<engine::UINode> nodes;
  engine::collect_ui_nodes(nodes);
  return engine::hit_test(nodes, screen_to_ui_world(screen));
}

GameObject* ui_selected() {
  const auto* system = engine::UISystem::current();
  return system ? system->selected() : nullptr;
}

bool ui_press_on_control() {
  const auto* system = engine::UISystem::current();
  return system && system->press_on_control();
}

float ui_alpha(const GameObject& element) { return engine::fader_alpha(element); }

void set_button_press_hook(std::function<void(Button&)> hook) {
  // The hook lives in the current UI system; with none installed this call has no effect.
  if (auto* system = engine::UISystem::current()) system->set_button_press_hook(std::move(hook));
}

}  // namespace salon
