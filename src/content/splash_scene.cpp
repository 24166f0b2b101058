#include "content/splash_scene.h"

#include "game/flow/splash_screen.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon::content {

void build_splash_scene() {
  GameObject& canvas = create_object("SplashCanvas");
  auto& fader = canvas.add_component<GroupFader>();
  fader.alpha = 0.0f;  // fades in from nothing
  canvas.add_component<SplashScreen>().duration = 1.5f;
  create_object("SplashTitle", &canvas);
}

}  // namespace salon::content
