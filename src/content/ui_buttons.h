#pragma once
// The level's two button shapes: a wide plate with an icon and a label, and a round plate with
// a big icon and an optional caption under it. Both call a named operation of `target`.

#include <glm/glm.hpp>
#include <memory>

#include "content/ui_pictures.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon::content {

inline constexpr float kRoundButton = 180.0f;
inline constexpr glm::vec2 kWideButton{560.0f, 190.0f};

Button& wide_button(const char* name, GameObject& parent, glm::vec2 at_anchor, glm::vec2 offset,
                    std::shared_ptr<Picture> plate, Icon icon, const char* label, Component& target,
                    const char* operation, float label_size = 72.0f);

Button& round_button(const char* name, GameObject& parent, glm::vec2 at_anchor, glm::vec2 offset,
                     std::shared_ptr<Picture> disc, Icon icon, const char* caption,
                     Component* target, const char* operation, float size = kRoundButton);

}  // namespace salon::content
