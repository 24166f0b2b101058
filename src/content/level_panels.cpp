/*
 * Builds the hidden overlays of a level and connects them to the components that run them. Those
 * components sit on the canvas itself while the visible panels are child objects, so switching a
 * panel off leaves its component active. Buttons name their operation as a string, which the
 * compiler cannot check, so renaming an operation means changing it here too. The pause menu is
 * created first because two panels bind their buttons to it, and its links to the settings and the
 * viewer are filled in once those exist.
 */
#include "content/level_panels.h"

#include <string>

#include "content/palette.h"
#include "content/ui_buttons.h"
#include "content/ui_kit.h"
#include "content/ui_pictures.h"
#include "game/flow/pause_menu.h"
#include "game/flow/settings_panel.h"
#include "game/flow/ui_controller.h"
#include "game/photos/photo_viewer.h"

namespace salon::content {
namespace {

using namespace palette;

constexpr glm::ivec2 kBoard{860, 1000};
constexpr glm::vec4 kDim{0.16f, 0.11f, 0.14f, 0.6f};
// From the progress strip's centre (at the top, 120 down) to the left end of the line under it.
constexpr glm::vec2 kPauseButtonFromStrip{-445.0f, -142.0f};

// A hidden full-screen panel: a dim backdrop that takes every press, so nothing under it
// reacts, and a cream board in the middle with a title.
GameObject& panel_with_board(const char* name, GameObject& canvas, const char* title,
                             glm::ivec2 board_size, GameObject*& board) {
  GameObject& panel = ui_fill(name, canvas);
  add_image(panel, nullptr, kDim, true);
  // Handed back through the reference so that callers can add their controls to the board, with
  // positions measured from it and not from the screen.
  board = &ui_rect(std::string(name) + "Board", panel, anchor::kCentre, {0.0f, 0.0f},
                   glm::vec2(board_size));
  // The board takes no presses itself; one that misses its buttons lands on the backdrop behind,
  // which swallows it.
  add_image(*board, panel_picture(board_size, kCream), glm::vec4(1.0f), false);
  // The title keeps 110 below the board's top edge whatever the height: y is 390 on a board 1000
  // high and 210 on one 640 high.
  ui_label(std::string(name) + "Title", *board, title, 76.0f,
           {0.0f, static_cast<float>(board_size.y) * 0.5f - 110.0f}, {760.0f, 110.0f}, kInk);
  panel.set_active(false);
  return panel;
}

SettingsPanel& build_settings(GameObject& canvas, GameObject& owner) {
  auto& settings = owner.add_component<SettingsPanel>();
  GameObject* board = nullptr;
  // This call also sets `board`, which is null until then, so it has to come before the rows and
  // the close button.
  settings.panel = &panel_with_board("SettingsPanel", canvas, "Settings", kBoard, board);
  settings.onPicture = plate_picture(kGreen, {660, 170}, 56.0f);
  settings.offPicture = plate_picture(kSteel, {660, 170}, 56.0f);
  const struct {
    const char* name;
    const char* label;
    Icon icon;
    const char* operation;
  } rows[] = {
      {"SoundToggle", "Sound", Icon::Sound, "ToggleSound"},
      {"MusicToggle", "Music", Icon::Music, "ToggleMusic"},
      {"HapticsToggle", "Haptics", Icon::Vibrate, "ToggleHaptics"},
  };
  // Rows are 170 high and step down by 190, leaving gaps of 20: their centres fall at 230, 40 and
  // -150.
  float y = 230.0f;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& row = rows[i];
    GameObject& o = ui_rect(row.name, *board, anchor::kCentre, {0.0f, y}, {660.0f, 170.0f});
    Image& plate = add_image(o, settings.onPicture);
    add_button(o, &settings, row.operation);
    ui_icon(std::string(row.name) + "Icon", o, icon_picture(row.icon), glm::vec2(110.0f),
            {-240.0f, 8.0f});
    ui_label(std::string(row.name) + "Label", o, row.label, 64.0f, {-40.0f, 8.0f}, {300.0f, 100.0f},
             kWhite);
    GameObject& state = ui_label(std::string(row.name) + "State", o, "ON", 60.0f, {220.0f, 8.0f},
                                 {160.0f, 100.0f}, kWhite);
    // The index is the only link between a row and its setting here: 0 is sound, 1 music, 2
    // haptics. Reordering the rows reorders `toggles`, and a fourth row needs the loop's bound and
    // `toggles` to grow with it.
    settings.toggles[i] = {&plate, state.get_component<Text>()};
    y -= 190.0f;
  }
  wide_button("SettingsCloseButton", *board, anchor::kBottom, {0.0f, 130.0f}, plate_picture(kCoral),
              Icon::Back, "BACK", settings, "Close");
  return settings;
}

void build_pause(PauseMenu& pause, GameObject& canvas) {
  GameObject* board = nullptr;
  pause.pausePanel = &panel_with_board("PausePanel", canvas, "Paused", kBoard, board);
  wide_button("ResumeButton", *board, anchor::kCentre, {0.0f, 160.0f}, plate_picture(kGreen),
              Icon::Play, "RESUME", pause, "Resume");
  wide_button("PauseSettingsButton", *board, anchor::kCentre, {0.0f, -60.0f}, plate_picture(kSky),
              Icon::Gear, "SETTINGS", pause, "OpenSettings", 58.0f);
  wide_button("PauseMenuButton", *board, anchor::kCentre, {0.0f, -280.0f}, plate_picture(kCoral),
              Icon::Back, "MENU", pause, "LeaveToMenu");
}

// Shares the PauseMenu component with the pause panel, but has its own root object, so either can
// be shown without the other.
void build_quit(PauseMenu& pause, GameObject& canvas) {
  GameObject* board = nullptr;
  pause.quitPanel = &panel_with_board("QuitPanel", canvas, "Leave the salon?", {860, 640}, board);
  wide_button("StayButton", *board, anchor::kCentre, {0.0f, 20.0f}, plate_picture(kGreen),
              Icon::Play, "STAY", pause, "Stay");
  wide_button("QuitButton", *board, anchor::kCentre, {0.0f, -200.0f}, plate_picture(kCoral),
              Icon::Back, "QUIT", pause, "Quit");
}

PhotoViewer& build_viewer(GameObject& canvas, GameObject& owner) {
  auto& viewer = owner.add_component<PhotoViewer>();
  GameObject& panel = ui_fill("PhotoViewer", canvas);
  add_image(panel, nullptr, glm::vec4(kInk.x, kInk.y, kInk.z, 0.92f), true);
  add_button(panel, &viewer, "Close");  // a tap anywhere closes it
  GameObject& photo =
      ui_rect("PhotoViewerImage", panel, anchor::kCentre, {0.0f, 60.0f}, glm::vec2(1000.0f));
  // Takes no presses, so a tap on the photo reaches the panel's close button behind it.
  viewer.image = &add_image(photo, nullptr, glm::vec4(1.0f), false);
  ui_label("PhotoViewerHint", panel, "Tap to close", 48.0f, {0.0f, -560.0f}, {800.0f, 70.0f},
           kWhite);
  // Added after the full-screen close button and as its child, so it lies in front and has its own
  // operation.
  viewer.downloadButton =
      &round_button("PhotoDownloadButton", panel, anchor::kBottom, {0.0f, 230.0f},
                    disc_picture(kSky), Icon::Download, "Download", &viewer, "Download", 170.0f)
           .game_object();
  viewer.panel = &panel;
  panel.set_active(false);
  return viewer;
}

}  // namespace

// Call this after the HUD is built: `strip` must exist, and later children of the canvas draw over
// earlier ones. The pause button lands 120 + 142 = 262 below the top, level with the station line,
// and its centre at -445 is 65 left of that 760 wide plate's end at -380.
LevelPanels build_level_panels(GameObject& canvas, GameObject& menu, GameObject& strip,
                               UIController& screens) {
  LevelPanels out;
  auto& pause = canvas.add_component<PauseMenu>();
  pause.screens = &screens;
  // Returned because the caller still has to set the menu's `sceneManagement`, which is not
  // available here.
  out.pause_menu = &pause;
  // Back to front: the viewer sits inside the gallery's screen; the pause panel may open the
  // settings over itself.
  out.photo_viewer = &build_viewer(canvas, canvas);
  build_quit(pause, canvas);
  build_pause(pause, canvas);
  out.settings = &build_settings(canvas, canvas);
  pause.settings = out.settings;
  pause.photoViewer = out.photo_viewer;
  round_button("SettingsButton", menu, anchor::kTopLeft, {120.0f, -130.0f}, disc_picture(kCream),
               Icon::Gear, "", out.settings, "Open", 150.0f);
  // Not every phone has a back key, and the web page has none: the stations pause from here
  // too. It sits left of the station's line, below the strip, clear of every tool's way.
  round_button("PauseButton", strip, anchor::kCentre, kPauseButtonFromStrip, disc_picture(kCream),
               Icon::Pause, "", &pause, "Pause", 110.0f);
  return out;
}

}  // namespace salon::content
