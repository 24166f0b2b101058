#pragma once

namespace salon::content {

// The splash: the studio's title under a group fader, shown for about 1.5 s.
void build_splash_scene();

}  // namespace salon::content
