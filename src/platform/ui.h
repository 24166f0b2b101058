#pragma once
// The user interface: rectangles laid out on a portrait reference canvas, images, texts,
// buttons, sliders and scrollbars, and the primary pointer's events routed to them.
//
// Placement. UI elements are ordinary scene objects under an object carrying a UICanvas, in
// world units of one reference pixel: world (0, 0) is the reference canvas's bottom-left
// corner and (1080, 1920) its top-right. The canvas is scaled uniformly to fit the game's
// screen and centred, so game code can move elements by reference pixels whatever the
// screen. Rectangles are laid out when the canvas is created and again when the screen size
// changes, never per frame: positions written by game code or tweens stay put.
//
// Draw order: parents first, later siblings on top; canvases by sort order. Images and texts
// take their rectangle from the RectElement on their own object.
//
// Pointer events run in the UI phase of each frame, in this order: downs, ups, clicks, value
// changes, then the selected-control frame. Only the primary pointer counts, and the UI never
// consumes it: a press on a button is also a press for the world, which can ask through
// ui_press_on_control() whether the press belongs to a control.
//   - The topmost active raycast target under the pointer is hit (hidden objects and disabled
//     images are never hit). From it the event bubbles up to the nearest object that carries a
//     control (Button, Slider, Scrollbar) or a component marked PointerHandler; every enabled
//     component on that object gets OnPointerDown.
//   - OnPointerUp goes to that same object wherever the finger lifts, and is dropped if the
//     object is inactive by then.
//   - A click fires on release over the same button that got the down, if it is interactable
//     and enabled at that moment.
//   - A down on an interactable control selects it; a down anywhere else clears the selection.
//     Every frame, the press frame included, every enabled component on the selected object
//     gets OnUpdateSelected. A selected control that is hidden, disabled or made
//     non-interactable loses the selection.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace salon {

class Picture;  // platform/rendering.h
struct UiAccess;

// The reference canvas in pixels (portrait).
inline constexpr glm::vec2 kUIReferenceSize{1080.0f, 1920.0f};

// ---- Canvas and layout -------------------------------------------------------------------

// The root of a UI tree. The root object should sit at the world origin: the canvas's
// rectangle is the reference canvas, whatever the root's transform. A canvas below another
// canvas is part of the outer one.
class UICanvas : public ComponentOf<UICanvas> {
 public:
  int sort_order = 0;  // canvases with a higher order draw (and are hit) on top

  void Awake() override;  // lays out the subtree, so created and started hooks see placements
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct UiAccess;
  glm::ivec2 laid_out_for_{0};  // screen size of the last layout pass
  bool first_pass_done_ = false;
};

// A rectangle in the parent's rectangle (the nearest ancestor RectElement, else the canvas).
// The object's world position is the rectangle's pivot point; layout writes its x and y and
// keeps z. On an axis where the anchors coincide, `size` is the rectangle's size; where they
// differ, the rectangle spans the anchors plus `size` (so 0 means exactly the anchors).
class RectElement : public ComponentOf<RectElement> {
 public:
  glm::vec2 size{100.0f};  // reference pixels
  glm::vec2 pivot{0.5f};   // 0..1 within the rectangle
  glm::vec2 anchor_min{0.5f};
  glm::vec2 anchor_max{0.5f};  // 0..1 within the parent's rectangle
  // The pivot's offset from the anchor point, lerp(anchor_min, anchor_max, pivot) of the
  // parent. Layout keeps this in step with positions written since the last pass.
  glm::vec2 anchored_position{0.0f};

  // The rectangle's size before the object's scale: `size` plus the anchors' span in the
  // parent as of the last layout pass.
  [[nodiscard]] glm::vec2 rect_size() const { return glm::max(glm::vec2(0.0f), span_ + size); }
  [[nodiscard]] bool laid_out() const { return laid_out_; }

 private:
  friend struct UiAccess;
  glm::vec2 span_{0.0f};
  bool laid_out_ = false;
};

// Axis-aligned, min bottom-left; world units or screen pixels depending on the function.
struct UIRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  [[nodiscard]] glm::vec2 center() const { return (min + max) * 0.5f; }
  [[nodiscard]] glm::vec2 size() const { return max - min; }
  [[nodiscard]] bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// Canvas to screen for the game's current screen: screen = (world − centre) · s + screen / 2,
// with s = min(W / 1080, H / 1920).
[[nodiscard]] float ui_scale();
[[nodiscard]] glm::vec2 ui_world_to_screen(glm::vec2 world);
[[nodiscard]] glm::vec2 screen_to_ui_world(glm::vec2 screen);

// An element's rectangle through its whole transform (scale included), or none when the
// object has no RectElement. The script runner clicks at the screen rectangle's centre.
[[nodiscard]] std::optional<UIRect> ui_world_rect(const GameObject& element);
[[nodiscard]] std::optional<UIRect> ui_screen_rect(const GameObject& element);

// The object of the topmost active raycast target under a screen point, or null.
[[nodiscard]] GameObject* ui_hit(glm::vec2 screen);
// The selected control's object, or null.
[[nodiscard]] GameObject* ui_selected();
// True when the latest press landed on an interactable control or a pointer handler; it holds
// from the press frame (its physics steps included) to the release frame. A drag that begins
// on the UI is the UI's, and the world's tools leave it alone.
[[nodiscard]] bool ui_press_on_control();
// The alpha that the group faders on the object and its ancestors give it (their product).
[[nodiscard]] float ui_alpha(const GameObject& element);

class Button;

// Called for every pointer press that lands on an interactable button, before its own down
// hooks (held buttons such as the turn buttons are pressed but click only on release): one
// place for a sound every button makes, buttons made later included. One hook; setting
// another replaces it, an empty one removes it. Ignored while no UI runs.
void set_button_press_hook(std::function<void(Button&)> hook);

// ---- Pointer routing -----------------------------------------------------------------------

// Marks a component that takes pointer events on an object without a control. Derive from it
// beside the component base: class Knob : public ComponentOf<Knob>, public PointerHandler.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
};

// A scene binding: a named operation on a component, with an optional constant. Value-change
// bindings with pass_value set pass the new value as a float in place of `arg`.
struct UIBinding {
  Ref<Component> target;
  std::string operation;
  OperationArg arg{};
  bool pass_value = false;
};

// ---- Graphics ----------------------------------------------------------------------------------

// A picture (or, without one, a plain rectangle) filling the element's rectangle, times a tint.
class Image : public ComponentOf<Image> {
 public:
  std::shared_ptr<Picture> picture;  // the picture's pivot is ignored
  glm::vec4 color{1.0f};
  bool raycast_target = true;
  float fill_amount = 1.0f;  // 0..1 of the width drawn, from the left (slider fills)
};

enum class TextAlignment { Left, Center, Right };

// A UTF-8 label in the game's font, centred vertically in the element's rectangle.
class Text : public ComponentOf<Text> {
 public:
  std::string text;
  float font_size = 48.0f;  // reference pixels, ascent to descent
  glm::vec4 color{0.24f, 0.2f, 0.22f, 1.0f};
  TextAlignment alignment = TextAlignment::Center;
  bool raycast_target = false;  // labels let presses through to what is below
};

// An opacity that multiplies the alpha of its subtree; nested faders multiply.
class GroupFader : public ComponentOf<GroupFader> {
 public:
  // 0 (invisible) to 1; nested faders multiply.
  float alpha = 1.0f;
};

// ---- Controls ----------------------------------------------------------------------------------

// What every control shares: the interactable flag and the tints of the Image on its own
// object (normal, held down over it, not interactable).
class Selectable : public Component {
 public:
  bool interactable = true;
  glm::vec4 normal_tint{1.0f};
  glm::vec4 pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled_tint{0.78f, 0.78f, 0.78f, 0.5f};

  Selectable() = default;
  Selectable(const Selectable& other);

  // Pressed, with the pointer over it now.
  [[nodiscard]] bool is_pressed() const { return pressed_; }
  [[nodiscard]] bool is_selected() const;
  [[nodiscard]] glm::vec4 current_tint() const;
  // Active, enabled and interactable.
  [[nodiscard]] bool can_interact() const;

 private:
  friend struct UiAccess;
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  std::vector<UIBinding> on_click;  // scene bindings, called in order before the listeners
  // The button's own handler makes its sound (a tool's choice click, a pop): the press hook's
  // shared sound leaves it out.
  bool own_click_sound = false;

  Button() = default;
  // Copies keep the bindings (remapped into the copy) but not the code listeners.
  Button(const Button& other);

  void add_listener(std::function<void()> listener);
  // What a click does: the bindings, then the listeners.
  void click();

  [[nodiscard]] std::unique_ptr<Component> clone() const override;
  void remap_references(const ReferenceMap& map) override;

 private:
  std::vector<std::function<void()>> listeners_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A control whose value the pointer drags along its rectangle. Value changes, from a drag or
// from set_value, fire the bindings and then the listeners.
class ValueControl : public Selectable {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<GameObject> handle;  // kept at the value's place along the rectangle
  std::vector<UIBinding> on_value_changed;

  ValueControl() = default;
  ValueControl(const ValueControl& other);

  void add_listener(std::function<void(float)> listener);
  void remap_references(const ReferenceMap& map) override;

  // 0..1 along the direction.
  [[nodiscard]] virtual float normalized_value() const = 0;
  virtual void set_normalized_value(float t) = 0;
  // Where the handle's centre sits along the track (0..1), and the normalised value for a
  // pointer at track position u (0..1).
  [[nodiscard]] virtual float handle_place() const { return normalized_value(); }
  [[nodiscard]] virtual float normalized_at(float u) const { return u; }

 protected:
  void notify(float value);

 private:
  std::vector<std::function<void(float)>> listeners_;
};

// No spring-back: the value stays where the drag leaves it.
class Slider : public ValueControl {
 public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  float value = 0.0f;  // scene-set; writing it directly does not notify
  bool whole_numbers = false;
  Ref<Image> fill;  // its fill_amount follows the value

  // Clamped to [min, max] (rounded with whole_numbers); notifies when it changes.
  void set_value(float v);
  [[nodiscard]] float normalized_value() const override;
  void set_normalized_value(float t) override;

  [[nodiscard]] std::unique_ptr<Component> clone() const override;
};

class Scrollbar : public ValueControl {
 public:
  float value = 0.0f;  // 0..1
  float size = 0.2f;   // the handle's share of the track, 0..1

  void set_value(float v);
  [[nodiscard]] float normalized_value() const override { return value; }
  void set_normalized_value(float t) override { set_value(t); }
  [[nodiscard]] float handle_place() const override;
  [[nodiscard]] float normalized_at(float u) const override;

  [[nodiscard]] std::unique_ptr<Component> clone() const override;
};

}  // namespace salon
