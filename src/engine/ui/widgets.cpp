// Canvas hooks and the controls' own behaviour: clicks, value changes, tints.

#include <algorithm>
#include <cmath>

#include "engine/input/pointer_input.h"
#include "engine/ui/canvas_registry.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_access.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace salon {
namespace {

void call_binding(const UIBinding& binding, const OperationArg& arg, std::string_view what) {
  // The target is looked up at each call, since an earlier binding in the same round may have
  // destroyed it.
  Component* target = binding.target.get();
  if (!target) return;  // its component is gone, and the binding with it
  if (!target->invoke(binding.operation, arg))
    log::warn(std::string(what) + " binding: the target on \"" + target->game_object().name() +
              "\" has no operation \"" + binding.operation + "\"; nothing was called");
}

void remap_bindings(std::vector<UIBinding>& bindings, const ReferenceMap& map) {
  for (auto& b : bindings) b.target = map.remap(b.target);
}

}  // namespace

// ---- UICanvas ----

void UICanvas::Awake() {
  engine::layout_canvas(game_object(), engine::LayoutMode::FirstPass);
  const auto* input = engine::PointerInput::current();
  // Until the first frame's pass is done, begin_frame goes by its own flag and not by this size,
  // so a zero here does no harm.
  laid_out_for_ = input ? input->screen_size() : glm::ivec2(0);
}

// Each enable adds the canvas at the end of the registry, so one that is switched off and on again
// comes after others of equal sort order.
void UICanvas::OnEnable() { engine::register_canvas(*this); }
void UICanvas::OnDisable() { engine::unregister_canvas(*this); }

// ---- Selectable ----

Selectable::Selectable(const Selectable& other)
    : Component(other),
      interactable(other.interactable),
      normal_tint(other.normal_tint),
      pressed_tint(other.pressed_tint),
      disabled_tint(other.disabled_tint) {}

// False for every control when no UI system is installed, as ui_selected is then null.
bool Selectable::is_selected() const { return ui_selected() == &game_object(); }

glm::vec4 Selectable::current_tint() const {
  // Tested before the press, so a control switched off while held shows its disabled tint at once.
  if (!interactable) return disabled_tint;
  return pressed_ ? pressed_tint : normal_tint;
}

bool Selectable::can_interact() const { return interactable && is_active_and_enabled(); }

// ---- Button ----

Button::Button(const Button& other)
    : Selectable(other), on_click(other.on_click), own_click_sound(other.own_click_sound) {}

void Button::add_listener(std::function<void()> listener) {
  SALON_ASSERT(listener, "Button::add_listener needs a callable listener");
  listeners_.push_back(std::move(listener));
}

void Button::click() {
  // Copies: a binding or listener may add listeners or change the bindings.
  const std::vector<UIBinding> bindings = on_click;
  // Bindings run first, then the listeners added in code. The listeners are copied only after the
  // bindings, so one added by a binding is called in this same click.
  for (const auto& b : bindings) call_binding(b, b.arg, "click");
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener();
}

// The copy constructor leaves listeners_ out: a clone carries the bindings but none of the
// listeners added in code.
std::unique_ptr<Component> Button::clone() const { return std::make_unique<Button>(*this); }

void Button::remap_references(const ReferenceMap& map) { remap_bindings(on_click, map); }

// ---- ValueControl ----

ValueControl::ValueControl(const ValueControl& other)
    : Selectable(other),
      direction(other.direction),
      handle(other.handle),
      on_value_changed(other.on_value_changed) {}

void ValueControl::add_listener(std::function<void(float)> listener) {
  SALON_ASSERT(listener, "add_listener needs a callable listener");
  listeners_.push_back(std::move(listener));
}

// A copied control's handle and bindings still refer to the source's objects; this maps them
// through the given map.
void ValueControl::remap_references(const ReferenceMap& map) {
  handle = map.remap(handle);
  remap_bindings(on_value_changed, map);
}

void ValueControl::notify(float value) {
  const std::vector<UIBinding> bindings = on_value_changed;
  // A binding with pass_value receives the new value, the others their own fixed argument.
  for (const auto& b : bindings)
    call_binding(b, b.pass_value ? OperationArg(value) : b.arg, "value-change");
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener(value);
}

// ---- Slider ----

void Slider::set_value(float v) {
  // The limits may be given in reverse, and std::clamp requires the lower one first.
  const float lo = std::min(min_value, max_value);
  const float hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  // Compared after rounding, so a drag from 2.1 to 2.4 in whole numbers stays quiet. It also ends
  // the recursion when a listener sets the same value again.
  if (v == value) return;
  value = v;
  notify(value);
}

float Slider::normalized_value() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, a value of 7.5 gives
  // -2.5 / -10 = 0.25.
  if (max_value == min_value) return 0.0f;
  return std::clamp((value - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) {
  set_value(min_value + (max_value - min_value) * std::clamp(t, 0.0f, 1.0f));
}

std::unique_ptr<Component> Slider::clone() const { return std::make_unique<Slider>(*this); }

// ---- Scrollbar ----

void Scrollbar::set_value(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == value) return;
  // Stored before notify, so listeners that read the scrollbar see the new value.
  value = v;
  notify(value);
}

float Scrollbar::handle_place() const {
  const float s = std::clamp(size, 0.0f, 1.0f);
  // The centre of the handle, which keeps its whole length on the track: with size 0.2 it runs
  // from 0.1 at value 0 to 0.9 at value 1.
  return s * 0.5f + std::clamp(value, 0.0f, 1.0f) * (1.0f - s);
}

float Scrollbar::normalized_at(float u) const {
  const float s = std::clamp(size, 0.0f, 1.0f);
  // A handle as long as the track has no room to move, and the division below would be by zero.
  if (s >= 1.0f) return 0.0f;
  // The inverse of handle_place: with size 0.2, a pointer at 0.3 gives 0.2 / 0.8 = 0.25, which
  // places the handle's centre at 0.3 again.
  return std::clamp((u - s * 0.5f) / (1.0f - s), 0.0f, 1.0f);
}

std::unique_ptr<Component> Scrollbar::clone() const { return std::make_unique<Scrollbar>(*this); }

}  // namespace salon
