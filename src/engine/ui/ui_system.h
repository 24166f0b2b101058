#pragma once
// The UI in the frame: layout when a canvas is new or the screen size changed (before the
// frame's hooks), pointer events in the UI phase, and the canvas drawn over the 3D image.

#include <functional>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/ui/ui_tree.h"
#include "platform/ui.h"

namespace salon::engine {

class UISystem : public FrameSystem {
 public:
  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  [[nodiscard]] static UISystem* current();

  void begin_frame() override;
  void ui_events() override;

  // The selected control's object, or null.
  [[nodiscard]] GameObject* selected() const { return selected_.get(); }
  // Whether the latest press landed on an interactable control or a pointer handler. Judged
  // in the press frame before its physics steps, so every tool sees it from its first step.
  [[nodiscard]] bool press_on_control() const { return press_on_control_; }

  void set_button_press_hook(std::function<void(Button&)> hook) { press_hook_ = std::move(hook); }

 private:
  void pointer_down(GameObject* hit);
  void pointer_up(GameObject* over);
  void drag(glm::vec2 world);
  void update_pressed_look(GameObject* over, bool held);
  void place_value_handles();
  void drop_lost_selection();

  std::vector<UINode> nodes_;
  Ref<GameObject> press_;
  Ref<GameObject> selected_;
  Ref<ValueControl> dragging_;
  Ref<Selectable> pressed_look_;
  std::function<void(Button&)> press_hook_;
  bool press_on_control_ = false;
  UISystem* previous_ = nullptr;
};

// Sends a hook to every enabled component of an active object; components that a hook
// before them hid, disabled or destroyed are skipped.
void send_to_object(GameObject& object, void (Component::*hook)());

}  // namespace salon::engine
