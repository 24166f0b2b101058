/*
 * Turns layout values into scene objects: a rectangle is created under its parent, then given an
 * image, text or button component. The icon and label helpers chain those two steps and return the
 * new child, while the component helpers return the component so that the caller can adjust it
 * further.
 */
#include "content/ui_kit.h"

namespace salon::content {

GameObject& ui_rect(std::string name, GameObject& parent, glm::vec2 at_anchor, glm::vec2 offset,
                    glm::vec2 size, glm::vec2 pivot) {
  GameObject& o = create_object(std::move(name), &parent);
  auto& r = o.add_component<RectElement>();
  // Both anchors share one point, so the rectangle keeps its own size when the parent is resized.
  r.anchor_min = r.anchor_max = at_anchor;
  r.pivot = pivot;
  r.size = size;
  r.anchored_position = offset;
  return o;
}

GameObject& ui_fill(std::string name, GameObject& parent) {
  GameObject& o = create_object(std::move(name), &parent);
  auto& r = o.add_component<RectElement>();
  r.anchor_min = glm::vec2(0.0f);
  r.anchor_max = glm::vec2(1.0f);
  // The anchors already span the parent from corner to corner, so zero here adds nothing to that
  // span.
  r.size = glm::vec2(0.0f);
  return o;
}

Image& add_image(GameObject& object, std::shared_ptr<Picture> picture, glm::vec4 colour,
                 bool raycast_target) {
  auto& image = object.add_component<Image>();
  image.picture = std::move(picture);
  image.color = colour;
  image.raycast_target = raycast_target;
  return image;
}

Text& add_text(GameObject& object, std::string text, float font_size, glm::vec4 colour,
               TextAlignment alignment) {
  auto& t = object.add_component<Text>();
  t.text = std::move(text);
  t.font_size = font_size;
  t.color = colour;
  t.alignment = alignment;
  return t;
}

Button& add_button(GameObject& object, Component* target, std::string operation, OperationArg arg) {
  auto& b = object.add_component<Button>();
  // Without a target the button gets no binding and the operation name is dropped, which lets a
  // caller add its own later.
  if (target)
    b.on_click.push_back({Ref<Component>(target), std::move(operation), std::move(arg), false});
  return b;
}

GameObject& ui_icon(std::string name, GameObject& parent, std::shared_ptr<Picture> picture,
                    glm::vec2 size, glm::vec2 offset, glm::vec4 colour) {
  GameObject& o = ui_rect(std::move(name), parent, anchor::kCentre, offset, size);
  // The raycast flag is off, otherwise the icon would catch presses meant for the control below
  // it.
  add_image(o, std::move(picture), colour, false);
  return o;
}

GameObject& ui_label(std::string name, GameObject& parent, std::string text, float font_size,
                     glm::vec2 offset, glm::vec2 size, glm::vec4 colour) {
  GameObject& o = ui_rect(std::move(name), parent, anchor::kCentre, offset, size);
  add_text(o, std::move(text), font_size, colour);
  return o;
}

}  // namespace salon::content
