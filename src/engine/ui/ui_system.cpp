/*
 * Lays out canvases and turns the frame's pointer state into UI events. begin_frame must run
 * first: it settles the layout and judges where a press landed, which the physics steps then read.
 * ui_events later handles press, release and drag in that order, then updates the pressed look and
 * the handles, and last calls the selected object. The press, drag and selection are kept between
 * frames as weak handles, because hooks may destroy their objects at any point.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/pointer_input.h"
#include "engine/ui/canvas_fit.h"
#include "engine/ui/canvas_registry.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_access.h"

namespace salon::engine {
namespace {

UISystem* g_current = nullptr;

// Without pointer input the fixed reference size stands in, so no size change is seen and no
// refresh is triggered.
glm::ivec2 current_screen() {
  const PointerInput* input = PointerInput::current();
  return input ? input->screen_size() : glm::ivec2(kUIReferenceSize);
}

// 0..1 along the control's direction for a point in world units; none without a rectangle.
std::optional<float> track_position(const ValueControl& control, glm::vec2 world) {
  const auto rect = ui_world_rect(control.game_object());
  if (!rect) return std::nullopt;
  const bool vertical = control.direction == SliderDirection::BottomToTop ||
                        control.direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  const float length = rect->size()[axis];
  // An empty track has no positions, and the division below needs a length above zero.
  if (length <= 0.0f) return std::nullopt;
  // Clamped, so a drag past either end holds the end value. On a track from 100 to 500 a pointer
  // at 400 gives 0.75, or 0.25 once a reversed direction flips it.
  float u = std::clamp((world[axis] - rect->min[axis]) / length, 0.0f, 1.0f);
  if (control.direction == SliderDirection::RightToLeft ||
      control.direction == SliderDirection::TopToBottom)
    u = 1.0f - u;
  return u;
}

}  // namespace

void send_to_object(GameObject& object, void (Component::*hook)()) {
  // Handles are gathered first because a hook may add or remove components, which could invalidate
  // a walk over the object's own list. Components added by a hook are not called in this round.
  std::vector<Ref<Component>> targets;
  targets.reserve(object.components().size());
  for (const auto& c : object.components()) targets.emplace_back(*c);
  for (const auto& ref : targets) {
    Component* c = ref.get();
    if (c && c->is_active_and_enabled()) (c->*hook)();
  }
}

// Systems nest: the newest is current, and its destructor puts the one before it back. They must
// therefore be destroyed in reverse order of construction.
UISystem::UISystem() : previous_(g_current) { g_current = this; }
UISystem::~UISystem() { g_current = previous_; }
UISystem* UISystem::current() { return g_current; }

void UISystem::begin_frame() {
  const glm::ivec2 screen = current_screen();
  for (UICanvas* canvas : live_canvases()) {
    bool& first_done = UiAccess::first_pass_done(*canvas);
    glm::ivec2& laid_out_for = UiAccess::laid_out_for(*canvas);
    // The canvas's Awake runs a first pass too but does not set this flag, so elements added since
    // then still get their authored placement here.
    if (!first_done) {
      layout_canvas(canvas->game_object(), LayoutMode::FirstPass);
    } else if (laid_out_for != screen) {
      layout_canvas(canvas->game_object(), LayoutMode::Refresh);
    }
    first_done = true;
    laid_out_for = screen;
  }
  // The tools read the pointer in the physics steps, before this frame's UI events.
  const PointerInput* input = PointerInput::current();
  if (input && input->pressed()) {
    collect_ui_nodes(nodes_);
    const glm::vec2 world = CanvasFit::for_screen(input->screen_size()).to_world(input->position());
    GameObject* target = pointer_target(hit_test(nodes_, world));
    const Selectable* control = control_on(target);
    // An object with only a pointer handler counts. One whose control cannot interact does not,
    // even if it also has a handler.
    press_on_control_ = target && (!control || control->can_interact());
  }
}

void UISystem::ui_events() {
  const PointerInput* input = PointerInput::current();
  if (!input) return;
  drop_lost_selection();
  // Collected again even if begin_frame did so for a press: the physics steps and hooks in between
  // may have changed the tree.
  collect_ui_nodes(nodes_);
  const glm::vec2 world = CanvasFit::for_screen(input->screen_size()).to_world(input->position());
  const bool pointer_in_play = input->pressed() || input->held() || input->released();
  GameObject* hit = pointer_in_play ? hit_test(nodes_, world) : nullptr;

  // Press comes before release, so a tap that begins and ends within one frame still clicks.
  if (input->pressed()) pointer_down(hit);
  if (input->released()) pointer_up(pointer_target(hit));
  // Runs in the press frame, so a value control jumps to the pointer at once, and in the release
  // frame, so it ends where the pointer was lifted. That is why dragging_ is cleared only
  // afterwards.
  if (input->pressed() || input->held() || input->released()) drag(world);
  if (input->released()) {
    press_ = nullptr;
    dragging_ = nullptr;
  }
  update_pressed_look(pointer_target(hit), input->held());
  place_value_handles();

  // Checked a second time because the events above may have hidden or disabled the selected
  // control.
  drop_lost_selection();
  if (GameObject* selected = selected_.get())
    send_to_object(*selected, &Component::OnUpdateSelected);
}

void UISystem::pointer_down(GameObject* hit) {
  GameObject* target = pointer_target(hit);
  press_ = target;
  dragging_ = nullptr;
  // The cast gives null for no control and for other kinds of control, so the hook runs for usable
  // buttons only, and before the object's own down hooks.
  if (auto* button = dynamic_cast<Button*>(control_on(target));
      button && button->can_interact() && press_hook_) {
    const auto hook = press_hook_;  // a copy: the hook may replace itself
    hook(*button);
  }
  if (target) send_to_object(*target, &Component::OnPointerDown);

  // The down hooks may have changed the control; it is judged as they left it.
  Selectable* control = control_on(target);
  // A press on empty space, or on a control that cannot interact, clears the selection.
  if (control && control->can_interact()) {
    selected_ = control->game_object();
    if (auto* value = dynamic_cast<ValueControl*>(control)) dragging_ = *value;
  } else {
    selected_ = nullptr;
  }
}

void UISystem::pointer_up(GameObject* over) {
  GameObject* pressed = press_.get();
  if (!pressed || !pressed->active_in_hierarchy()) return;
  // The up goes to the object that was pressed, even if the pointer has since slid off it; only
  // the click needs both to be the same.
  send_to_object(*pressed, &Component::OnPointerUp);
  // Clicks come after every up: the up hooks may have hidden or disabled the button.
  if (over != pressed) return;
  if (auto* button = dynamic_cast<Button*>(control_on(pressed)); button && button->can_interact())
    button->click();
}

void UISystem::drag(glm::vec2 world) {
  ValueControl* control = dragging_.get();
  // A control disabled during a drag stops following. dragging_ is kept, so it follows again if it
  // is enabled before the release.
  if (!control || !control->can_interact()) return;
  if (auto u = track_position(*control, world))
    control->set_normalized_value(control->normalized_at(*u));
}

void UISystem::update_pressed_look(GameObject* over, bool held) {
  Selectable* now = nullptr;
  // The look holds only while the pointer is over the pressed object: sliding off removes it,
  // sliding back restores it.
  if (held && press_.alive() && over == press_.get()) now = control_on(over);
  if (Selectable* before = pressed_look_.get(); before && before != now)
    UiAccess::pressed(*before) = false;
  if (now) UiAccess::pressed(*now) = true;
  pressed_look_ = now;
}

// Runs each UI phase with pointer input, not only on a drag, so values set by game code show too.
// It follows drag, so a dragged handle moves in the same frame.
void UISystem::place_value_handles() {
  for (const UINode& node : nodes_) {
    for (const auto& c : node.object->components()) {
      auto* control = dynamic_cast<ValueControl*>(c.get());
      if (!control || !control->enabled()) continue;
      if (auto* slider = dynamic_cast<Slider*>(control); slider && slider->fill.alive())
        slider->fill->fill_amount = slider->normalized_value();
      GameObject* handle = control->handle.get();
      const auto rect = ui_world_rect(*node.object);
      if (!handle || !rect) continue;
      const bool vertical = control->direction == SliderDirection::BottomToTop ||
                            control->direction == SliderDirection::TopToBottom;
      const bool reversed = control->direction == SliderDirection::RightToLeft ||
                            control->direction == SliderDirection::TopToBottom;
      const int axis = vertical ? 1 : 0;
      float t = std::clamp(control->handle_place(), 0.0f, 1.0f);
      if (reversed) t = 1.0f - t;
      glm::vec3 p = handle->transform().position();
      // A track from 100 to 500 with t = 0.25 puts the handle at 200, or at 400 when reversed.
      // Only this axis is written, and only on a change, so a resting handle's transform is left
      // alone.
      const float place = rect->min[axis] + rect->size()[axis] * t;
      if (p[axis] != place) {
        p[axis] = place;
        handle->transform().set_position(p);
      }
    }
  }
}

void UISystem::drop_lost_selection() {
  GameObject* selected = selected_.get();
  if (!selected) return;
  Selectable* control = control_on(selected);
  if (!control || !control->can_interact()) selected_ = nullptr;
}

}  // namespace salon::engine
