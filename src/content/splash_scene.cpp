#include "content/splash_scene.h"

#include "content/palette.h"
#include "content/ui_kit.h"
#include "content/ui_pictures.h"
#include "game/flow/splash_screen.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon::content {

void build_splash_scene() {
  // Everything is under the fader, so the splash rises out of black and sinks back into it.
  GameObject& canvas = create_object("SplashCanvas");
  canvas.add_component<UICanvas>();
  auto& fader = canvas.add_component<GroupFader>();
  fader.alpha = 0.0f;  // fades in from nothing
  canvas.add_component<SplashScreen>().duration = 1.5f;

  add_image(ui_fill("SplashBackground", canvas), nullptr, palette::kMint, false);
  // The art: a blush badge with the scissors and a heart, over a cream floor band.
  GameObject& floor = ui_fill("SplashFloor", canvas);
  floor.get_component<RectElement>()->anchor_max = {1.0f, 0.25f};  // the lower quarter, any width
  add_image(floor, nullptr, palette::kCream, false);
  GameObject& badge = ui_rect("SplashArt", canvas, anchor::kCentre, {0, 180}, {620, 620});
  add_image(badge, disc_picture(palette::kBlush, 512), glm::vec4(1.0f), false);
  ui_icon("SplashScissors", badge, icon_picture(Icon::Scissors, 384), {380, 380});
  ui_icon("SplashHeart", badge, icon_picture(Icon::Heart, 192), {150, 150}, {210, 210});
  GameObject& title = ui_rect("SplashTitle", canvas, anchor::kCentre, {0, -300}, {1000, 240});
  add_text(title, "Salon", 200.0f, palette::kInk);
  ui_label("SplashSubtitle", canvas, "Pet grooming", 64.0f, {0, -430}, {900, 90}, palette::kInk);
}

}  // namespace salon::content
