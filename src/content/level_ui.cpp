#include "content/level_ui.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "content/level_panels.h"
#include "content/palette.h"
#include "content/showroom_cheer.h"
#include "content/ui_buttons.h"
#include "content/ui_kit.h"
#include "content/ui_pictures.h"
#include "game/colouring/choice_marker.h"
#include "game/economy/upgrade_system.h"
#include "game/flow/progress_controller.h"
#include "game/flow/station_guide.h"
#include "game/flow/ui_controller.h"
#include "game/photos/album_controller.h"
#include "game/photos/before_after.h"
#include "game/photos/photo_viewer.h"

namespace salon::content {
namespace {

using namespace palette;

constexpr float kParkOffset = 20.0f;  // the done button starts parked this far right of its place
constexpr glm::ivec2 kShowroomCard{900, 440};
constexpr glm::ivec2 kShowroomBanner{620, 120};
constexpr glm::vec2 kConfettiPiece{26, 40};
constexpr int kConfettiPieces = 60;

// Mirrors the shop's lock switch (a buy button's first child, drawn before the button's icon and
// price) onto a cover that is drawn after them.
class LockCover : public ComponentOf<LockCover> {
 public:
  Ref<GameObject> cover;
  void OnEnable() override {
    if (cover) cover->set_active(true);
  }
  void OnDisable() override {
    if (cover) cover->set_active(false);
  }
};
constexpr float kStripSlot = 112.0f;
constexpr float kStripStep = 124.0f;
constexpr glm::vec2 kStripSize{6.0f * kStripStep + 34.0f, 150.0f};

// Pictures shared by several controls of one level.
struct Plates {
  std::shared_ptr<Picture> coral = plate_picture(kCoral);
  std::shared_ptr<Picture> green = plate_picture(kGreen);
  std::shared_ptr<Picture> cream = plate_picture(kCream);
  std::shared_ptr<Picture> sky_disc = disc_picture(kSky);
  std::shared_ptr<Picture> gold_disc = disc_picture(kGold);
  std::shared_ptr<Picture> cream_disc = disc_picture(kCream);
  std::shared_ptr<Picture> coral_disc = disc_picture(kCoral);
  std::shared_ptr<Picture> coin = coin_picture();
};

GameObject& back_button(GameObject& parent, const Plates& plates, UIController& controller) {
  return round_button("MenuButton", parent, anchor::kTopLeft, {120.0f, -130.0f}, plates.cream_disc,
                      Icon::Back, "", &controller, "GoMenu", 150.0f)
      .game_object();
}

void build_menu(LevelUi& ui, const Plates& plates) {
  UIController& c = *ui.controller;
  ui.menu = &ui_fill("MenuPanel", *ui.canvas);
  GameObject& title =
      ui_rect("MenuTitle", *ui.menu, anchor::kTop, {0.0f, -250.0f}, {900.0f, 200.0f});
  add_text(title, "Salon", 150.0f, kCoralDeep);
  ui_label("MenuSubtitle", *ui.menu, "Pet grooming", 56.0f, {0.0f, 590.0f}, {900.0f, 80.0f}, kInk);
  ui.start_button = &wide_button("StartButton", *ui.menu, anchor::kBottom, {0.0f, 330.0f},
                                 plates.coral, Icon::Play, "START", c, "StartButton")
                         .game_object();
  round_button("UpgradeButton", *ui.menu, anchor::kBottomLeft, {150.0f, 600.0f}, plates.sky_disc,
               Icon::Upgrade, "Shop", &c, "GoUpgrade");
  round_button("GalleryButton", *ui.menu, anchor::kBottomRight, {-150.0f, 600.0f}, plates.gold_disc,
               Icon::Gallery, "Photos", &c, "Gallery");
}

void build_shop(LevelUi& ui, const Plates& plates, const ShopData& shop) {
  ui.shop = &ui_fill("ShopPanel", *ui.canvas);
  GameObject& panel =
      ui_rect("ShopBoard", *ui.shop, anchor::kBottom, {0.0f, 330.0f}, {1010.0f, 560.0f});
  add_image(panel, panel_picture({1010, 560}, kCream));
  ui_label("ShopTitle", panel, "Upgrade your salon", 60.0f, {0.0f, 210.0f}, {900.0f, 90.0f}, kInk);
  const auto first_price = [](const std::vector<int>& prices, int cursor) {
    if (cursor >= static_cast<int>(prices.size())) return std::string("MAX");
    return UpgradeSystem::price_label(prices[static_cast<std::size_t>(cursor)]);
  };
  const struct {
    const char* name;
    const char* lock;
    const char* price_name;
    Icon icon;
    const char* label;
    std::string price;
    glm::vec4 colour;
  } columns[] = {
      {"FurnitureBuyButton", "FurnitureLock", "FurniturePriceText", Icon::Sofa, "Furniture",
       first_price(shop.furniture_prices, shop.furniture_price_level), kCoral},
      {"DecorationBuyButton", "DecorationLock", "DecorationPriceText", Icon::Plant, "Decor",
       first_price(shop.decoration_prices, shop.decoration_price_level), kLeaf},
      {"StationBuyButton", "StationLock", "StationPriceText", Icon::Bath, "Stations",
       first_price(shop.station_prices, shop.station_price_level), kSky},
  };
  float x = -320.0f;
  for (const auto& col : columns) {
    GameObject& b = ui_rect(col.name, panel, anchor::kCentre, {x, -40.0f}, {290.0f, 360.0f});
    add_image(b, plate_picture(col.colour, {290, 360}, 60.0f));
    ui.shop_buttons[static_cast<std::size_t>(&col - columns)] = &add_button(b);
    // The shop shows this first child while it cannot sell the category; what it shows is the
    // cover added last, so that it draws over the icon and the price.
    GameObject& lock = ui_fill(col.lock, b);
    auto& lock_cover = lock.add_component<LockCover>();
    lock.set_active(false);
    ui_icon(std::string(col.name) + "Icon", b, icon_picture(col.icon), glm::vec2(170.0f),
            {0.0f, 60.0f});
    ui_label(std::string(col.name) + "Label", b, col.label, 46.0f, {0.0f, -60.0f}, {280.0f, 60.0f},
             kWhite);
    GameObject& price =
        ui_rect(col.price_name, b, anchor::kCentre, {0.0f, -128.0f}, {250.0f, 70.0f});
    add_image(price, plate_picture(kCream, {250, 70}, 30.0f), glm::vec4(1.0f), false);
    GameObject& price_text = ui_label(std::string(col.price_name) + "Label", price, col.price,
                                      44.0f, {0.0f, 4.0f}, {230.0f, 60.0f}, kInk);
    // The veil takes presses too: a locked button is not pressable, and a press on it should
    // not fall through to the salon behind.
    GameObject& cover = ui_fill(std::string(col.lock) + "Cover", b);
    add_image(cover, plate_picture(glm::vec4(glm::vec3(kInk), 1.0f), {290, 360}, 60.0f),
              glm::vec4(1, 1, 1, 0.55f));
    ui_icon(std::string(col.lock) + "Icon", cover, icon_picture(Icon::Lock), glm::vec2(130.0f),
            {0.0f, 60.0f});
    cover.set_active(false);
    lock_cover.cover = &cover;
    ui.shop_prices[static_cast<std::size_t>(&col - columns)] = price_text.get_component<Text>();
    x += 320.0f;
  }
  back_button(*ui.shop, plates, *ui.controller);
}

void build_gallery(LevelUi& ui, const Plates& plates) {
  ui.gallery = &ui_fill("GalleryPanel", *ui.canvas);
  GameObject& album =
      ui_rect("Album", *ui.gallery, anchor::kCentre, {0.0f, -20.0f}, {980.0f, 1460.0f});
  add_image(album, panel_picture({980, 1460}, kCream));
  ui_label("AlbumTitle", album, "Photo album", 70.0f, {0.0f, 650.0f}, {600.0f, 100.0f}, kInk);
  auto& controller = album.add_component<AlbumController>();
  const auto empty_slot = plate_picture(kCreamDeep, {400, 400}, 36.0f);
  for (int i = 0; i < 6; ++i) {
    const float sx = i % 2 == 0 ? -220.0f : 220.0f;
    const float sy = 380.0f - 430.0f * static_cast<float>(i / 2);
    GameObject& frame = ui_rect("AlbumFrame" + std::to_string(i), album, anchor::kCentre,
                                {sx, sy - 40.0f}, glm::vec2(410.0f));
    add_image(frame, plate_picture(kWhite, {410, 410}, 30.0f));
    // A tap on a slot that shows a photo opens it full screen.
    add_button(frame, &controller, "ShowPhoto", i);
    GameObject& slot = ui_rect("AlbumSlot" + std::to_string(i), frame, anchor::kCentre,
                               {0.0f, 4.0f}, glm::vec2(350.0f));
    controller.imageList.push_back(&add_image(slot, empty_slot, glm::vec4(1.0f), false));
    ui_icon("AlbumSlotIcon" + std::to_string(i), frame, icon_picture(Icon::Photo),
            glm::vec2(120.0f), {}, glm::vec4(1, 1, 1, 0.0f));
  }
  // Paging, in the title row so it stays inside the album on every screen shape.
  controller.prevButton =
      &round_button("AlbumPrevButton", album, anchor::kCentre, {-390.0f, 650.0f}, plates.sky_disc,
                    Icon::PageBack, "", &controller, "PrevPage", 130.0f)
           .game_object();
  controller.nextButton =
      &round_button("AlbumNextButton", album, anchor::kCentre, {390.0f, 650.0f}, plates.sky_disc,
                    Icon::PageOn, "", &controller, "NextPage", 130.0f)
           .game_object();
  controller.pageText =
      ui_label("AlbumPageText", album, "", 40.0f, {0.0f, 592.0f}, {300.0f, 50.0f}, kInk)
          .get_component<Text>();
  GameObject& note = ui_label("AlbumEmptyText", album, "No photos yet", 72.0f, {0.0f, 60.0f},
                              {880.0f, 110.0f}, kInk);
  ui_label("AlbumEmptyHint", note, "Groom a pet to the end to take one", 46.0f, {0.0f, -100.0f},
           {880.0f, 70.0f}, kInk);
  controller.emptyNote = &note;
  note.set_active(false);
  ui.album = &controller;
  back_button(*ui.gallery, plates, *ui.controller);
}

// The card sits low, over the pet's legs, and the buttons beside the next-level button, so
// that the groomed face stays in view from the chin up on every screen shape: the canvas is
// fitted inside the screen while the 3D view keeps its vertical angle, so the face stays at the
// same share of the screen's height.
void build_showroom(LevelUi& ui, const Plates& plates) {
  UIController& c = *ui.controller;
  ui.showroom = &ui_fill("ShowroomPanel", *ui.canvas);
  GameObject& panel = ui_rect("BeforeAfterPanel", *ui.showroom, anchor::kTop, {0.0f, -960.0f},
                              glm::vec2(kShowroomCard), anchor::kTop);
  add_image(panel, panel_picture(kShowroomCard, kCream), glm::vec4(1.0f), false);
  auto& before_after = panel.add_component<BeforeAfter>();
  const auto photo_frame = plate_picture(kWhite, {300, 300}, 28.0f);
  const auto empty = plate_picture(kCreamDeep, {264, 264}, 24.0f);
  const struct {
    const char* name;
    const char* label;
    float x;
  } sides[] = {{"BeforeImage", "Before", -190.0f}, {"AfterImage", "After", 190.0f}};
  for (const auto& s : sides) {
    GameObject& frame = ui_rect(std::string(s.name) + "Frame", panel, anchor::kCentre, {s.x, 12.0f},
                                glm::vec2(300.0f));
    add_image(frame, photo_frame, glm::vec4(1.0f), false);
    GameObject& image = ui_rect(s.name, frame, anchor::kCentre, {0.0f, 0.0f}, glm::vec2(264.0f));
    Image& img = add_image(image, empty, glm::vec4(1.0f), false);
    (s.x < 0 ? before_after.before : before_after.after) = &img;
    ui_label(std::string(s.name) + "Label", panel, s.label, 44.0f, {s.x, -172.0f}, {300.0f, 56.0f},
             kInk);
  }
  ui.before_after = &before_after;
  // The badge between the two photos.
  ui.comp_button = &ui_rect("CompButton", panel, anchor::kCentre, {0.0f, 12.0f}, glm::vec2(110.0f));
  add_image(*ui.comp_button, plates.coral_disc, glm::vec4(1.0f), false);
  ui_icon("CompButtonIcon", *ui.comp_button, icon_picture(Icon::Heart), glm::vec2(74.0f));

  // The banner rides the card's top edge.
  GameObject& banner =
      ui_rect("ShowroomBanner", panel, anchor::kTop, {0.0f, 0.0f}, glm::vec2(kShowroomBanner));
  add_image(banner, plate_picture(kCoral, kShowroomBanner, 50.0f), glm::vec4(1.0f), false);
  ui_label("ShowroomBannerText", banner, "Looking fabulous!", 58.0f, {0.0f, 6.0f},
           glm::vec2(kShowroomBanner) - glm::vec2(40.0f, 20.0f), kWhite);

  wide_button("NextLevelButton", *ui.showroom, anchor::kBottom, {0.0f, 330.0f}, plates.green,
              Icon::Next, "NEXT", c, "NextLevel");
  round_button("RestartButton", *ui.showroom, anchor::kBottomLeft, {130.0f, 360.0f},
               plates.sky_disc, Icon::Restart, "Again", &c, "Restart");
  round_button("FirstLevelButton", *ui.showroom, anchor::kBottomRight, {-130.0f, 360.0f},
               plates.cream_disc, Icon::First, "First", &c, "GoFirst");

  // Confetti over everything on the showroom screen; it lets presses through.
  GameObject& confetti = ui_fill("Confetti", *ui.showroom);
  const glm::vec4 colours[] = {kCoral, kSky, kGold, kLeaf};
  for (int i = 0; i < kConfettiPieces; ++i) {
    GameObject& piece =
        ui_rect("ConfettiPiece" + std::to_string(i), confetti, anchor::kCentre, {}, kConfettiPiece);
    piece.set_active(false);
    add_image(piece, confetti_picture(), colours[i % 4], false);
  }
  auto& cheer = confetti.add_component<ShowroomCheer>();
  cheer.banner = &banner;
  cheer.confetti = &confetti;
}

// The pet's thought balloon. It stays up on the side screens the menu leads to, so it sits
// behind every panel.
void build_think_balloon(LevelUi& ui) {
  ui.think_balloon =
      &ui_rect("thinkBallon", *ui.canvas, anchor::kCentre, {230.0f, 330.0f}, glm::vec2(300.0f));
  add_image(*ui.think_balloon, balloon_picture(), glm::vec4(1.0f), false);
  ui_icon("thinkBallonIcon", *ui.think_balloon, icon_picture(Icon::Scissors), glm::vec2(140.0f),
          {14.0f, 40.0f}, kCoral);
}

void build_colour_panel(LevelUi& ui) {
  ui.colour_panel = &ui_fill("ColourPanel", *ui.canvas);
  GameObject& bar =
      ui_rect("ColourBar", *ui.colour_panel, anchor::kBottom, {0.0f, 150.0f}, {1040.0f, 210.0f});
  add_image(bar, panel_picture({1040, 210}, kCream));
  const glm::vec4 colours[] = {kCoral, kSky, kGold, kLeaf};
  // The chosen paint sits on a ring and stands out a little; the can starts with paint 2.
  auto& marker = bar.add_component<ChoiceMarker>();
  marker.chosen = 2;
  GameObject& ring = ui_rect("ColourChoiceRing", bar, anchor::kCentre, {}, glm::vec2(168.0f));
  add_image(ring, choice_ring_picture(), glm::vec4(1.0f), false);
  marker.ring = &ring;
  for (int i = 0; i < 4; ++i) {
    GameObject& b = ui_rect("ColorButton" + std::to_string(i), bar, anchor::kCentre,
                            {-420.0f + 140.0f * static_cast<float>(i), 0.0f}, glm::vec2(130.0f));
    add_image(b, paint_blob_picture(colours[i]));
    add_button(b).on_click.push_back({&marker, "mark", OperationArg{i}});
    marker.choices.push_back(&b);
    if (i == 0) ui.spray_colour_button = &b;
  }
  const auto tool = [&](const char* name, Icon icon, float x, glm::vec4 disc) {
    GameObject& b = ui_rect(name, bar, anchor::kCentre, {x, 0.0f}, glm::vec2(130.0f));
    add_image(b, disc_picture(disc));
    add_button(b);
    ui_icon(std::string(name) + "Icon", b, icon_picture(icon), glm::vec2(84.0f), {0.0f, 4.0f});
  };
  tool("BrushSizeButton", Icon::BrushBig, 140.0f, kCream);
  tool("SprayButton", Icon::Spray, 280.0f, kSky);
  tool("EraserButton", Icon::Eraser, 420.0f, kCream);
}

void build_accessories(LevelUi& ui, const Plates& plates) {
  ui.accessory_panel = &ui_fill("AccessoryPanel", *ui.canvas);
  GameObject& bar = ui_rect("AccessoryBar", *ui.accessory_panel, anchor::kBottom, {0.0f, 170.0f},
                            {820.0f, 240.0f});
  add_image(bar, panel_picture({820, 240}, kCream));
  const Icon icons[] = {Icon::Bow, Icon::Hat, Icon::Glasses};
  const std::shared_ptr<Picture> discs[] = {plates.coral_disc, plates.sky_disc, plates.gold_disc};
  for (int i = 0; i < 3; ++i)
    round_button(("AccessoryButton" + std::to_string(i)).c_str(), bar, anchor::kCentre,
                 {-260.0f + 260.0f * static_cast<float>(i), 0.0f}, discs[i], icons[i], "", nullptr,
                 nullptr, 170.0f);
  ui.acc_list_pos = &ui_rect("acclistpos", bar, anchor::kCentre, {0.0f, -40.0f}, glm::vec2(10.0f));
}

void build_hud(LevelUi& ui, const Plates& plates) {
  UIController& c = *ui.controller;
  // Progress strip: a slot per station along the top. The strip's own icons are the four
  // its set-ups mark (trimming, colouring, bathing, dressing); the rinse and dry slots between
  // bathing and dressing are marked by the station guide.
  GameObject& strip = ui_rect("ProgressStrip", *ui.canvas, anchor::kTop, {0.0f, -120.0f},
                              kStripSize, anchor::kCentre);
  add_image(strip, panel_picture(glm::ivec2(kStripSize), kCream), glm::vec4(1.0f), false);
  auto& progress = strip.add_component<ProgressController>();
  progress.selected = progress_slot_picture(true);
  progress.notSelected = progress_slot_picture(false);
  auto& guide = ui.canvas->add_component<StationGuide>();
  guide.strip = &progress;
  const Icon icons[] = {Icon::Scissors, Icon::Spray, Icon::Soap,
                        Icon::Shower,   Icon::Dryer, Icon::Bow};
  const auto tick = done_picture(96);
  for (int i = 0; i < 6; ++i) {
    const float x = kStripStep * (static_cast<float>(i) - 2.5f);
    GameObject& slot = ui_rect("ProgressIcon" + std::to_string(i), strip, anchor::kCentre,
                               {x, 0.0f}, glm::vec2(kStripSlot));
    Image& image = add_image(slot, progress.notSelected, glm::vec4(1.0f), false);
    if (i != 3 && i != 4) progress.products.push_back(&image);
    guide.slots.push_back(&image);
    ui_icon("ProgressGlyph" + std::to_string(i), slot, icon_picture(icons[i]),
            glm::vec2(kStripSlot * 0.62f), {}, glm::vec4(1.0f));
    GameObject& done = ui_icon("ProgressDone" + std::to_string(i), slot, tick, glm::vec2(46.0f),
                               {kStripSlot * 0.36f, -kStripSlot * 0.36f}, glm::vec4(1.0f));
    done.set_active(false);
    guide.done_marks.push_back(&done);
  }
  ui.progress = &progress;

  // What to do here, in a word or three, under the strip.
  GameObject& line_plate =
      ui_rect("StationLinePlate", *ui.canvas, anchor::kTop, {0.0f, -262.0f}, {760.0f, 86.0f});
  add_image(line_plate, plate_picture(kCream, {760, 86}, 43.0f), glm::vec4(1, 1, 1, 0.92f), false);
  GameObject& line =
      ui_label("StationLine", line_plate, "", 50.0f, {0.0f, 4.0f}, {720.0f, 70.0f}, kInk);
  guide.line = line.get_component<Text>();
  line_plate.set_active(false);
  guide.line_plate = &line_plate;

  // Money bar, top right: the coin and "$" + amount.
  ui.money_bar = &ui_rect("MoneyBar", *ui.canvas, anchor::kTopRight, {-36.0f, -48.0f},
                          {340.0f, 116.0f}, anchor::kTopRight);
  add_image(*ui.money_bar, plate_picture(kCream, {340, 116}, 56.0f), glm::vec4(1.0f), false);
  ui.money_logo =
      &ui_rect("moneyLogo", *ui.money_bar, anchor::kLeft, {56.0f, 4.0f}, glm::vec2(100.0f));
  add_image(*ui.money_logo, plates.coin, glm::vec4(1.0f), false);
  GameObject& text =
      ui_rect("MoneyText", *ui.money_bar, anchor::kCentre, {48.0f, 4.0f}, {220.0f, 90.0f});
  ui.money_text = &add_text(text, "$0", 60.0f, kInk);

  // Turn buttons, shown while grooming.
  ui.turner = &ui_fill("Turner", *ui.canvas);
  round_button("TurnLeftButton", *ui.turner, anchor::kLeft, {110.0f, -120.0f}, plates.sky_disc,
               Icon::TurnLeft, "", nullptr, nullptr, 170.0f);
  round_button("TurnRightButton", *ui.turner, anchor::kRight, {-110.0f, -120.0f}, plates.sky_disc,
               Icon::TurnRight, "", nullptr, nullptr, 170.0f);

  // The done button's ready place, and the button parked 20 to its right. Parked, it is not
  // interactable and its disabled tint hides it.
  const glm::vec2 ready{-160.0f, 480.0f};
  ui.done_button_pos =
      &ui_rect("doneButtonPos", *ui.canvas, anchor::kBottomRight, ready, glm::vec2(10.0f));
  GameObject& done = ui_rect("DoneButton", *ui.canvas, anchor::kBottomRight,
                             ready + glm::vec2(kParkOffset, 0.0f), glm::vec2(230.0f));
  add_image(done, done_picture());
  Button& done_button = add_button(done, &c, "NewState");
  // The guide answers the press first, while the state is still the station being left.
  done_button.on_click.insert(done_button.on_click.begin(), UIBinding{&guide, "StationDone"});
  done_button.interactable = false;
  done_button.disabled_tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
  ui.done_button = &done_button;

  // The template of the money burst's flying coins.
  ui.money_logo_prefab =
      &ui_rect("moneyLogoPrefab", *ui.canvas, anchor::kCentre, {}, glm::vec2(72.0f));
  add_image(*ui.money_logo_prefab, plates.coin, glm::vec4(1.0f), false);
  ui.money_logo_prefab->set_active(false);
}

glm::vec2 lemniscate(float t, float width) {
  const float a = glm::two_pi<float>() * t;
  return {width * std::cos(a), width * std::sin(a) * std::cos(a)};
}

void build_tutorial(LevelUi& ui, const HintSpots& spots) {
  const auto hand = hand_picture();
  const glm::vec2 pet_offset = spots.pet - kUIReferenceSize * 0.5f;

  // The looping swipe over the pet: a hand riding an infinity sign.
  ui.infinity = &ui_rect("infinty", *ui.canvas, anchor::kCentre, pet_offset, {520.0f, 260.0f});
  add_image(*ui.infinity, infinity_picture(), glm::vec4(1.0f), false);
  GameObject& swipe =
      ui_rect("handInfinity", *ui.canvas, anchor::kCentre, pet_offset, glm::vec2(10.0f));
  GameObject& swipe_hand =
      ui_rect("handInfinityHand", swipe, anchor::kCentre, {}, glm::vec2(170.0f), anchor::kTop);
  add_image(swipe_hand, hand, glm::vec4(1.0f), false);
  auto& swipe_clip = swipe.add_component<SimpleAnimation>();
  swipe_clip.length = 2.0f;
  swipe_clip.loop = true;
  swipe_clip.clip = [](GameObject& o, float seconds) {
    if (o.transform().child_count() == 0) return;
    const glm::vec2 p = lemniscate(seconds / 2.0f, 200.0f);
    o.transform().child(0).transform().set_local_position({p.x, p.y, 0.0f});
  };
  ui.hand_infinity = &swipe_clip;

  // Press and hold: a hand with a pulsing ring.
  GameObject& hold = ui_rect("holdanim", *ui.canvas, anchor::kCentre, pet_offset, glm::vec2(10.0f));
  GameObject& ring = ui_rect("holdanimRing", hold, anchor::kCentre, {}, glm::vec2(160.0f));
  add_image(ring, disc_picture(glm::vec4(1, 1, 1, 0.6f)), glm::vec4(1, 1, 1, 0.6f), false);
  GameObject& hold_hand =
      ui_rect("holdanimHand", hold, anchor::kCentre, {}, glm::vec2(170.0f), anchor::kTop);
  add_image(hold_hand, hand, glm::vec4(1.0f), false);
  auto& hold_clip = hold.add_component<SimpleAnimation>();
  hold_clip.length = 1.0f;
  hold_clip.clip = [](GameObject& o, float seconds) {
    if (o.transform().child_count() == 0) return;
    const float s = 0.7f + 0.5f * std::sin(glm::pi<float>() * seconds);
    o.transform().child(0).transform().set_local_scale(glm::vec3(s, s, 1.0f));
  };
  ui.hold_anim = &hold_clip;

  // The pointing hand the colour, spray and accessory hints move; its fingertip is its place.
  // It waits on the spray can, so the spray hint drags from the can onto the pet and back.
  ui.hand = &ui_rect("hand", *ui.canvas, anchor::kBottomLeft, spots.spray_can, glm::vec2(170.0f),
                     anchor::kTop);
  add_image(*ui.hand, hand, glm::vec4(1.0f), false);
  ui.hand_spray_pos =
      &ui_rect("handSprayPos", *ui.canvas, anchor::kBottomLeft, spots.pet, glm::vec2(10.0f));
  // The rinse hint takes the nozzle where it rests and drags it onto the foam.
  ui.nozzle_spot = &ui_rect("RinseHintNozzle", *ui.canvas, anchor::kBottomLeft, spots.water_nozzle,
                            glm::vec2(10.0f));
  ui.foam_spot =
      &ui_rect("RinseHintFoam", *ui.canvas, anchor::kBottomLeft, spots.foam, glm::vec2(10.0f));

  GameObject& tip =
      ui_rect("tutorialText", *ui.canvas, anchor::kTop, {0.0f, -330.0f}, {980.0f, 110.0f});
  ui.tutorial_text = &add_text(tip, "Swipe over the fur to trim it!", 56.0f, kInk);
  GameObject& acc =
      ui_rect("accText", *ui.canvas, anchor::kBottom, {-100.0f, 520.0f}, {680.0f, 90.0f});
  // The line under the strip already says what to pick. This one sits above the turntable's
  // slider (400 up), below the pet's feet and left of the done button's place.
  ui.acc_text = &add_text(acc, "Tap one to try it on", 56.0f, kCoralDeep);
}

}  // namespace

LevelUi build_level_ui(const LevelData& level, const HintSpots& spots) {
  LevelUi ui;
  GameObject& canvas = create_object("UICanvas");
  canvas.add_component<UICanvas>();
  ui.canvas = &canvas;
  ui.controller = &canvas.add_component<UIController>();
  const Plates plates;

  // Back to front: the balloon, screen panels, then the HUD, then the hints on top of everything.
  build_think_balloon(ui);
  build_colour_panel(ui);
  build_accessories(ui, plates);
  build_showroom(ui, plates);
  build_menu(ui, plates);
  build_shop(ui, plates, level.shop);
  build_gallery(ui, plates);
  build_hud(ui, plates);
  build_tutorial(ui, spots);
  ui.panels = build_level_panels(canvas, *ui.menu, ui.progress->game_object(), *ui.controller);
  ui.album->viewer = ui.panels.photo_viewer;
  ui.controller->doneButtonPos = ui.done_button_pos;
  ui.controller->moneyText = ui.money_text;
  return ui;
}

}  // namespace salon::content
