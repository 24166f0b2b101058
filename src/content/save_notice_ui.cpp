#include "content/save_notice_ui.h"

#include "content/palette.h"
#include "content/ui_kit.h"
#include "content/ui_pictures.h"
#include "game/services/save_notice.h"

namespace salon::content {

SaveNotice& build_save_notice() {
  GameObject& root = create_object("SaveNoticeCanvas");
  root.add_component<UICanvas>().sort_order = kSaveNoticeSortOrder;
  auto& notice = root.add_component<SaveNotice>();
  // Just under the top edge, clear of the money bar's middle, small enough not to hide play.
  GameObject& banner =
      ui_rect("saveNotice", root, anchor::kTop, {0.0f, -200.0f}, {900.0f, 120.0f}, anchor::kTop);
  // Not a raycast target: a press on it still reaches the game below.
  add_image(banner, plate_picture(palette::kCoral), glm::vec4(1.0f), false);
  GameObject& words = ui_fill("saveNoticeText", banner);
  notice.text = &add_text(words, "", 36.0f, palette::kWhite);
  notice.banner = &banner;
  banner.set_active(false);
  return notice;
}

}  // namespace salon::content
