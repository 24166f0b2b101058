#include "content/level_scene.h"

#include "content/bathing_tools.h"
#include "content/colouring_tools.h"
#include "content/dog_model.h"
#include "content/level_data.h"
#include "content/level_prep.h"
#include "content/level_rigs.h"
#include "content/level_ui.h"
#include "content/palette.h"
#include "content/pet_animation.h"
#include "content/salon_items.h"
#include "content/salon_room.h"
#include "content/save_notice_ui.h"
#include "content/sound_wiring.h"
#include "content/sounds/sound_bank.h"
#include "content/station_props.h"
#include "content/trimming_tools.h"
#include "content/ui_pictures.h"
#include "game/camera/camera_switcher.h"
#include "game/camera/swipe_detector.h"
#include "game/economy/money_controller.h"
#include "game/economy/upgrade_system.h"
#include "game/flow/pause_menu.h"
#include "game/flow/progress_controller.h"
#include "game/flow/scene_management.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "game/flow/ui_controller.h"
#include "game/photos/before_after.h"
#include "game/services/audio_manager.h"
#include "game/services/game_manager.h"
#include "game/services/main_timer.h"
#include "game/trimming/cut_checker.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace salon::content {
namespace {

constexpr float kSprayCanDepth = 0.6f;

// Where the tools rest: each in view of its station's rig, clear of the pet and of the
// done button's place at the lower right.
PropPlaces prop_places() {
  const RigView& table = rig_view(rig::kTable);
  const RigView& bath = rig_view(rig::kBath);
  PropPlaces at;
  at.pet_feet = SalonLayout::kPetFeet;
  at.shaver = table.world_point({690.0f, 600.0f}, 1.9f);
  // The can is dragged at 0.6 in front of the camera, so it rests at that depth too (drawn
  // small, so it looks the size it would at 2.3) and stays under the finger as it moves.
  at.spray_can = table.world_point({690.0f, 560.0f}, kSprayCanDepth);
  at.eraser = table.world_point({360.0f, 560.0f}, 2.3f);
  at.paint_tray = SalonLayout::kPetFeet + glm::vec3(0.46f, 0.01f, 0.12f);
  at.soap_bar = bath.world_point({660.0f, 560.0f}, 1.9f);
  // The nozzles rest close to the lens, where a drag at the grab depth keeps up with the finger,
  // above the turntable slider and clear of the done button.
  at.foam_nozzle = bath.world_point({240.0f, 670.0f}, 1.0f);
  at.water_nozzle = bath.world_point({730.0f, 840.0f}, 1.0f);
  at.fan = bath.world_point({690.0f, 720.0f}, 1.8f);
  return at;
}

GameObject& transition_sparkles() {
  GameObject& o = create_object("TransitionSparkles");
  o.transform().set_position(SalonLayout::kPetCentre);
  o.transform().set_euler_angles({-90.0f, 0.0f, 0.0f});  // forward axis up
  auto& e = o.add_component<ParticleEmitter>();
  e.looping = false;
  e.duration = 0.5f;
  e.burst = 70;
  e.rate = 60.0f;
  e.lifetime = 1.3f;
  e.start_speed = 1.6f;
  e.cone_degrees = 75.0f;
  e.start_size = 0.06f;
  e.gravity = {0.0f, -0.8f, 0.0f};
  e.color = glm::mix(palette::kGold, palette::kWhite, 0.35f);
  e.max_particles = 200;
  return o;
}

// The managers come first, so their created hooks have run before any prop's.
struct LevelManagers {
  GameObject* object = nullptr;
  SceneManagement* scene_management = nullptr;
  StateManager* states = nullptr;
  TutorialManager* hints = nullptr;
  MoneyController* money = nullptr;
  CameraSwitcher* switcher = nullptr;
  SwipeDetector* swipe = nullptr;
  CutChecker* cuts = nullptr;
  AudioManager* fanfare_player = nullptr;
};

LevelManagers build_managers(const LevelData& data) {
  LevelManagers m;
  GameObject& managers = create_object("Managers");
  m.object = &managers;
  auto& timer = managers.add_component<MainTimer>();
  auto& game = managers.add_component<GameManager>();
  game.Timer = &timer;
  game.isTutorial = data.is_tutorial;
  m.scene_management = &managers.add_component<SceneManagement>();
  m.states = &managers.add_component<StateManager>();
  m.hints = &managers.add_component<TutorialManager>();
  m.money = &managers.add_component<MoneyController>();
  m.money->money = data.starting_money;
  m.switcher = &managers.add_component<CameraSwitcher>();
  m.swipe = &managers.add_component<SwipeDetector>();
  m.cuts = &managers.add_component<CutChecker>();
  // The state manager's sound player: clip 0 is the showroom's fanfare.
  auto& fanfare_source = managers.add_component<AudioSource>();
  fanfare_source.clip = fanfare();
  m.fanfare_player = &managers.add_component<AudioManager>();
  m.fanfare_player->clips = {fanfare()};
  return m;
}

// Between the stations: the screen flow, the cameras, the shop, the money and the sounds.
void wire_screens(const LevelManagers& m, const LevelUi& ui, GameObject& sparkles,
                  const LevelCameras& cams, const SalonItems& items, const LevelData& data) {
  UIController& flow = *ui.controller;
  flow.TransitionParticle = sparkles.get_component<ParticleEmitter>();
  flow.sceneManagement = m.scene_management;
  ui.panels.pause_menu->sceneManagement = m.scene_management;

  for (CameraRig* r : cams.rigs) m.switcher->cameras.push_back(r);

  UpgradeSystem& shop =
      build_upgrade_shop(*m.object, items, data.shop, ui.shop_buttons, ui.shop_prices);
  shop.shop_rig = cams.rigs[rig::kUpgrade];
  shop.shop_focus = cams.shop_focus;

  m.money->moneyLogo = ui.money_logo;
  m.money->moneyLogoPrefab = ui.money_logo_prefab;

  // Music, the sound switches, the buttons' click and the coins' chime.
  build_level_sounds(*m.object, *m.money);
}

// The tools' working parts: trimming and turning, then colouring and dressing.
void build_table_tools(const LevelManagers& m, const MeshKit& kit, const DogParts& dog,
                       const StationProps& props, const LevelUi& ui, const RigView& table) {
  for (GameObject* tuft : dog.tufts) m.cuts->cutlist.push_back(tuft);
  CameraRig& turntable = build_turntable_rig(SalonLayout::kPetFeet);
  build_trimming_tools({.kit = &kit,
                        .dog = &dog,
                        .props = &props,
                        .managers = m.object,
                        .cuts = m.cuts,
                        .swipe = m.swipe,
                        .turner = ui.turner,
                        .turntable_rig = &turntable});
  build_colouring_tools({.kit = &kit,
                         .dog = &dog,
                         .props = &props,
                         .canvas = ui.canvas,
                         .colour_panel = ui.colour_panel,
                         .accessory_panel = ui.accessory_panel,
                         .turner = ui.turner,
                         .hints = m.hints,
                         .turntable_rig = &turntable,
                         .spray_aim = table.rotation()});
}

void wire_hints(TutorialManager& hints, const LevelUi& ui) {
  hints.tutorialText = ui.tutorial_text;
  hints.accText = ui.acc_text;
  hints.handInfinity = ui.hand_infinity;
  hints.hand = ui.hand;
  hints.handSprayPos = ui.hand_spray_pos;
  hints.infinty = ui.infinity;
  hints.holdanim = ui.hold_anim;
  hints.acclistpos = ui.acc_list_pos;
  hints.Button = ui.start_button;
  hints.spraycolorbutton = ui.spray_colour_button;
  hints.nozzle_spot = ui.nozzle_spot;
  hints.foam_spot = ui.foam_spot;
}

// The state machine's scene references: every station's props and panels.
void wire_state_machine(const LevelManagers& m, const LevelUi& ui, const DogParts& dog,
                        const LevelCameras& cams, const StationProps& props,
                        const BathingTools& bathing, const LevelData& data) {
  StateManager& states = *m.states;
  states.dogRig = dog.rig;
  states.swipeDetector = m.swipe;
  states.PhotoCamera = cams.photo;
  states.Turner = ui.turner;
  states.Dog = dog.dog;
  states.DogBody = dog.body;
  states.progressController = ui.progress;
  states.DoneButton = ui.done_button;
  states.CompButton = ui.comp_button;
  states.DogWithFur = dog.with_fur;
  states.DogWithoutFur = dog.without_fur;
  for (ParticleEmitter* e : bathing.drops) states.waterParticles.push_back(e);
  // Each entry is either wholly UI (a full-canvas group under the canvas, so entry 7's world
  // position is the canvas centre, where the reward's coins start) or wholly 3D (a top-level
  // group at the world origin whose props stand in world space); no entry mixes the two.
  states.stateProbs = {props.cutting, ui.colour_panel, props.colour_tools, props.soap,
                       props.wash,    props.fan,       ui.accessory_panel, ui.showroom,
                       ui.menu,       ui.shop,         ui.gallery,         props.colour_extras};
  states.beforeAfter = ui.before_after;
  states.thinkBallon = ui.think_balloon;
  states.MoneyBar = ui.money_bar;
  states.audio = m.fanfare_player;
  states.eraser = props.eraser;
  states.Cage = props.cage;
  states.GuideLine = props.guide_line;
  states.spriteMat = std::make_shared<Material>(ShaderKind::UI, palette::kWhite);
  states.isDog = data.is_dog;
}

// Hidden until their state shows them, so that their components start on first showing.
void hide_until_shown(const StateManager& states, const LevelUi& ui) {
  for (auto& group : states.stateProbs)
    if (group.get() != ui.menu) group->set_active(false);
  for (GameObject* hint :
       {&ui.tutorial_text->game_object(), &ui.acc_text->game_object(), ui.hand,
        &ui.hand_infinity->game_object(), &ui.hold_anim->game_object(), ui.infinity})
    hint->set_active(false);
  ui.turner->set_active(false);
  ui.progress->game_object().set_active(false);
}

}  // namespace

void build_level_scene(int level) {
  const LevelData& data = level_data(level);
  const MeshKit kit;
  const LevelManagers managers = build_managers(data);

  GameObject& salon = build_salon_room(kit);
  const SalonItems items = build_salon_items(kit, salon);
  const LevelCameras cams = build_level_cameras(SalonLayout::kPetFeet);
  const DogParts dog = build_dog(kit, data.dog, SalonLayout::kPetFeet);
  add_pet_animation(dog);
  const PropPlaces places = prop_places();
  const StationProps props = build_station_props(kit, places);
  GameObject& sparkles = transition_sparkles();
  const BathingTools bathing =
      build_bathing_tools(kit, props, dog, SalonLayout::kPetCentre, data.foam_bubbles,
                          data.water_drops, *cams.rigs[static_cast<std::size_t>(rig::kBath)]);

  const RigView& table = rig_view(rig::kTable);
  const RigView& bath = rig_view(rig::kBath);
  const LevelUi ui = build_level_ui(data, {.spray_can = table.canvas_point(places.spray_can),
                                           .pet = table.canvas_point(SalonLayout::kPetCentre),
                                           .water_nozzle = bath.canvas_point(places.water_nozzle),
                                           .foam = bath.canvas_point(SalonLayout::kPetCentre)});
  build_save_notice();

  wire_screens(managers, ui, sparkles, cams, items, data);
  build_table_tools(managers, kit, dog, props, ui, table);
  wire_hints(*managers.hints, ui);
  wire_state_machine(managers, ui, dog, cams, props, bathing, data);
  hide_until_shown(*managers.states, ui);
  finish_ui_pictures();
  // The level after this one, as "next" opens it, is made ahead where frames allow it.
  prepare_level((level + 1) % kLevelCount);
}

}  // namespace salon::content
