#pragma once
// Small helpers for laying out the level's UI in reference pixels: rectangles anchored in
// their parent, images, labels and buttons bound to named operations.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon::content {

// Anchor points within the parent's rectangle.
namespace anchor {
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};
}  // namespace anchor

// A rectangle of `size` whose pivot sits `offset` from the anchor point.
GameObject& ui_rect(std::string name, GameObject& parent, glm::vec2 at_anchor, glm::vec2 offset,
                    glm::vec2 size, glm::vec2 pivot = anchor::kCentre);
// A rectangle covering its parent's, pivot at the centre.
GameObject& ui_fill(std::string name, GameObject& parent);

Image& add_image(GameObject& object, std::shared_ptr<Picture> picture,
                 glm::vec4 colour = glm::vec4(1.0f), bool raycast_target = true);
Text& add_text(GameObject& object, std::string text, float font_size, glm::vec4 colour,
               TextAlignment alignment = TextAlignment::Center);
// A click binding to a named operation of `target` (no argument, or one constant).
Button& add_button(GameObject& object, Component* target = nullptr, std::string operation = {},
                   OperationArg arg = {});

// A centred decoration inside a control that lets presses through to it.
GameObject& ui_icon(std::string name, GameObject& parent, std::shared_ptr<Picture> picture,
                    glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f),
                    glm::vec4 colour = glm::vec4(1.0f));
GameObject& ui_label(std::string name, GameObject& parent, std::string text, float font_size,
                     glm::vec2 offset, glm::vec2 size, glm::vec4 colour);

}  // namespace salon::content
