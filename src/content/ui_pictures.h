#pragma once
// The level's UI pictures, painted once per process and shared: button plates, the station icons,
// the coin, the done tick, the hand, the thought balloon and the panels, all in the salon palette
// with the thick plum outline of the UI style.

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>

#include "platform/preparation.h"
#include "platform/rendering.h"

namespace salon::content {

enum class Icon {
  Play,
  Upgrade,
  Gallery,
  Back,
  Next,
  Restart,
  First,
  Scissors,
  Spray,
  Soap,
  Bow,
  Eraser,
  BrushBig,
  BrushSmall,
  Sofa,
  Plant,
  Bath,
  Hat,
  Glasses,
  TurnLeft,
  TurnRight,
  Heart,
  Lock,
  Photo,
  Gear,
  Sound,
  Music,
  Vibrate,
  Download,
  Pause,
  PageBack,
  PageOn,
  Shower,
  Dryer,
};
inline constexpr Icon kLastIcon = Icon::Dryer;

// A picture asked for is sized at once and painted by the next finish_ui_pictures(), which
// every scene build ends with; pictures already made come straight from the cache.
void finish_ui_pictures();
// Starts painting what was asked for on helper threads; the next finish_ui_pictures() waits
// for it and fills the textures.
void start_ui_pictures();
// Asks for every picture a level's UI uses (without painting them yet).
void request_level_pictures();
// A step that finishes the pictures asked for, then sends them to the GPU, one a call (the
// biggest panels take milliseconds each): queued by a loading screen, so that the level's
// first frames send none.
[[nodiscard]] prepare::Step upload_ui_pictures();
// How many distinct pictures this process has made.
[[nodiscard]] std::size_t ui_pictures_made();

// A scrap of white paper for confetti, to be tinted.
[[nodiscard]] std::shared_ptr<Picture> confetti_picture();
// A rounded button plate of the given fill, with outline and a soft lower lip.
[[nodiscard]] std::shared_ptr<Picture> plate_picture(glm::vec4 fill, glm::ivec2 size = {256, 256},
                                                     float corner = 56.0f);
// A round plate.
[[nodiscard]] std::shared_ptr<Picture> disc_picture(glm::vec4 fill, int size = 256);
// A white-on-transparent icon (tinted by the Image colour) with a plum outline baked in.
[[nodiscard]] std::shared_ptr<Picture> icon_picture(Icon icon, int size = 192);
// A paint blob of the given colour, for the colour buttons.
[[nodiscard]] std::shared_ptr<Picture> paint_blob_picture(glm::vec4 colour, int size = 192);
// The gold coin of the money bar and the flying copies.
[[nodiscard]] std::shared_ptr<Picture> coin_picture(int size = 128);
// A big green disc with a white tick.
[[nodiscard]] std::shared_ptr<Picture> done_picture(int size = 256);
// A cartoon pointing hand, finger up, its fingertip at the picture's top centre.
[[nodiscard]] std::shared_ptr<Picture> hand_picture(int size = 192);
// A swirl of dots drawing the infinity sign the hand follows.
[[nodiscard]] std::shared_ptr<Picture> infinity_picture(glm::ivec2 size = {384, 192});
// A cloud balloon with two trailing puffs at its lower left.
[[nodiscard]] std::shared_ptr<Picture> balloon_picture(int size = 256);
// A cream panel with a rounded outline, for the shop, album and before/after frames.
[[nodiscard]] std::shared_ptr<Picture> panel_picture(glm::ivec2 size, glm::vec4 fill);
// The ring behind the chosen button of a row: a soft white disc with the plum outline.
[[nodiscard]] std::shared_ptr<Picture> choice_ring_picture(int size = 192);
// The progress strip's slot: marked (coral) or not (cream).
[[nodiscard]] std::shared_ptr<Picture> progress_slot_picture(bool selected, int size = 160);

}  // namespace salon::content
