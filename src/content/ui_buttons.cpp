/*
 * Assembles a complete button from smaller pieces: a plate that carries the click binding, and an
 * icon and text hung under it as child objects named after it. The plate comes first because the
 * children need it as their parent.
 */
#include "content/ui_buttons.h"

#include <string>

#include "content/palette.h"
#include "content/ui_kit.h"

namespace salon::content {

Button& wide_button(const char* name, GameObject& parent, glm::vec2 at_anchor, glm::vec2 offset,
                    std::shared_ptr<Picture> plate, Icon icon, const char* label, Component& target,
                    const char* operation, float label_size) {
  GameObject& o = ui_rect(name, parent, at_anchor, offset, kWideButton);
  add_image(o, std::move(plate));
  Button& b = add_button(o, &target, operation);
  // On the 560-wide plate, whose left edge is at -280, the icon spans -230 to -110 and the label
  // box -130 to 230.
  ui_icon(std::string(name) + "Icon", o, icon_picture(icon), glm::vec2(120.0f), {-170.0f, 8.0f});
  ui_label(std::string(name) + "Label", o, label, label_size, {50.0f, 8.0f}, {360.0f, 120.0f},
           palette::kWhite);
  return b;
}

Button& round_button(const char* name, GameObject& parent, glm::vec2 at_anchor, glm::vec2 offset,
                     std::shared_ptr<Picture> disc, Icon icon, const char* caption,
                     Component* target, const char* operation, float size) {
  GameObject& o = ui_rect(name, parent, at_anchor, offset, glm::vec2(size));
  add_image(o, std::move(disc));
  // A std::string can't be built from a null pointer, so a missing operation becomes empty text.
  Button& b = add_button(o, target, operation ? operation : "");
  ui_icon(std::string(name) + "Icon", o, icon_picture(icon), glm::vec2(size * 0.62f), {0.0f, 6.0f});
  // A null or empty caption makes no child. At size 180 the caption is centred at -124, so its
  // 60-high box starts 4 below the plate's edge at -90.
  if (caption && *caption)
    ui_label(std::string(name) + "Caption", o, caption, 44.0f, {0.0f, -size * 0.5f - 34.0f},
             {320.0f, 60.0f}, palette::kInk);
  return b;
}

}  // namespace salon::content
