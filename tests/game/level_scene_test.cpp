// The salon level scenes as built from the level data: every named object, the wiring of the
// managers, the start in the menu, the screen's buttons, the dog, the cameras and the level
// data parser.

#include "content/level_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/scenes.h"
#include "content/sounds/sound_bank.h"
#include "content/ui_pictures.h"
#include "engine/input/pointer_input.h"
#include "game/bathing/anim_controller.h"
#include "game/camera/camera_switcher.h"
#include "game/camera/swipe_detector.h"
#include "game/economy/money_controller.h"
#include "game/economy/salon_item.h"
#include "game/flow/progress_controller.h"
#include "game/flow/state_manager.h"
#include "game/flow/station_guide.h"
#include "game/flow/tutorial_manager.h"
#include "game/flow/ui_controller.h"
#include "game/photos/before_after.h"
#include "game/photos/screenshot_handler.h"
#include "game/services/audio_manager.h"
#include "game/services/game_manager.h"
#include "game/trimming/cut_checker.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/renderers.h"
#include "platform/scene_list.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/render_support.h"

namespace salon {
namespace {

constexpr int kFirstLevel = content::kFirstLevelScene;
constexpr int kLastLevel = content::kFirstLevelScene + content::kLevelCount - 1;

class LevelSceneTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    render = test::install_render_system(*engine);
    content::register_scenes(engine->scene_list());
  }
  // Opens a level and runs its first frame (the level start).
  void open(int build_index) {
    engine->start(build_index);
    run_frames(1);
  }
  static GameObject& named(std::string_view name) {
    GameObject* o = find_object(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) throw std::runtime_error("missing " + std::string(name));
    return *o;
  }
  static Button& button(std::string_view name) { return *named(name).get_component<Button>(); }
  static StateManager& states() { return *StateManager::instance; }
  void advance(float seconds) { run_until(now() + seconds); }

  engine::RenderSystem* render = nullptr;
};

// The names scripts and tests find the level by.
const char* const kRequiredNames[] = {
    "StartButton",
    "DoneButton",
    "UpgradeButton",
    "GalleryButton",
    "MenuButton",
    "NextLevelButton",
    "RestartButton",
    "FirstLevelButton",
    "Dog",
    "Shaver",
    "SprayCan",
    "Eraser",
    "SoapBar",
    "FoamNozzle",
    "WaterNozzle",
    "Fan",
    "ColorButton0",
    "ColorButton1",
    "ColorButton2",
    "ColorButton3",
    "BrushSizeButton",
    "SprayButton",
    "EraserButton",
    "AccessoryButton0",
    "AccessoryButton1",
    "AccessoryButton2",
    "FurnitureBuyButton",
    "DecorationBuyButton",
    "StationBuyButton",
    "TurnLeftButton",
    "TurnRightButton",
    "BeforeImage",
    "AfterImage",
    "MoneyText",
    "DogRig",
    "DogBody",
    "DogWithFur",
    "DogWithoutFur",
    "GuideLine",
    "Cage",
    "UICanvas",
    "MoneyBar",
    "moneyLogo",
    "moneyLogoPrefab",
    "Turner",
    "hand",
    "handInfinity",
    "holdanim",
    "infinty",
    "tutorialText",
    "accText",
    "handSprayPos",
    "acclistpos",
    "thinkBallon",
    "doneButtonPos",
    "PhotoCamera",
    "MainCamera",
};

class EveryLevel : public LevelSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, HasEveryRequiredNameAndStartsInTheMenuWithOnlyItsProps) {
  test::LogCapture log;
  open(GetParam());
  for (const char* name : kRequiredNames) EXPECT_NE(find_object(name), nullptr) << name;
  // Both back buttons exist, one on the shop screen and one in the gallery.
  int back_buttons = 0;
  for (GameObject* o : all_objects()) back_buttons += o->name() == "MenuButton";
  EXPECT_EQ(back_buttons, 2);

  ASSERT_TRUE(StateManager::instance);
  EXPECT_EQ(states().eState, GameState::Menu);
  ASSERT_EQ(states().stateProbs.size(), 12u);
  for (std::size_t i = 0; i < states().stateProbs.size(); ++i) {
    ASSERT_TRUE(states().stateProbs[i]) << i;
    EXPECT_EQ(states().stateProbs[i]->active_self(), i == 8) << "entry " << i;
  }
  EXPECT_TRUE(named("StartButton").active_in_hierarchy());
  EXPECT_FALSE(named("Turner").active_in_hierarchy());
  EXPECT_TRUE(named("MoneyBar").active_in_hierarchy());
  EXPECT_TRUE(named("thinkBallon").active_in_hierarchy());
  EXPECT_FALSE(states().progressController->game_object().active_in_hierarchy());
  // No hint shows in the menu but the start button's pulse, and only in the tutorial.
  for (const char* hint :
       {"hand", "handInfinity", "holdanim", "infinty", "tutorialText", "accText"})
    EXPECT_FALSE(named(hint).active_in_hierarchy()) << hint;
  EXPECT_EQ(log.problems(), 0u) << (log.size() ? log.messages()[0].text : "");
}

TEST_P(EveryLevel, TakesItsTutorialFlagAndStartingMoneyFromTheLevelData) {
  open(GetParam());
  const content::LevelData& data = content::level_data(GetParam() - kFirstLevel);
  EXPECT_EQ(GameManager::instance->isTutorial, GetParam() == kFirstLevel);
  EXPECT_EQ(data.is_tutorial, GetParam() == kFirstLevel);
  EXPECT_EQ(StateManager::instance->isDog, data.is_dog);
  EXPECT_EQ(MoneyController::instance->money, data.starting_money);
  EXPECT_EQ(named("MoneyText").get_component<Text>()->text,
            "$" + std::to_string(data.starting_money));
  EXPECT_EQ(scenes::active().name, data.name);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(kFirstLevel, kLastLevel + 1));

TEST_F(LevelSceneTest, EveryManagerReferenceIsWired) {
  open(kFirstLevel + 1);
  StateManager& s = states();
  EXPECT_TRUE(s.dogRig && s.swipeDetector && s.PhotoCamera && s.Turner && s.Dog && s.DogBody);
  EXPECT_TRUE(s.progressController && s.DoneButton && s.CompButton && s.DogWithFur &&
              s.DogWithoutFur);
  EXPECT_TRUE(s.beforeAfter && s.thinkBallon && s.MoneyBar && s.audio && s.eraser && s.Cage &&
              s.GuideLine);
  EXPECT_TRUE(s.spriteMat);
  EXPECT_FALSE(s.waterParticles.empty());
  for (auto& drop : s.waterParticles) EXPECT_TRUE(drop);
  EXPECT_EQ(s.Dog->name(), "Dog");
  EXPECT_EQ(s.eraser->name(), "Eraser");
  EXPECT_NE(s.dogRig->game_object().get_component<MeshCollider>(), nullptr);
  EXPECT_TRUE(s.dogRig->game_object().compare_tag("Model"));
  EXPECT_NE(s.DogBody->get_component<MeshRenderer>(), nullptr);
  ASSERT_FALSE(s.audio->clips.empty());
  EXPECT_EQ(s.audio->clips[0], content::fanfare());

  UIController& ui = *UIController::instance;
  EXPECT_TRUE(ui.TransitionParticle && ui.doneButtonPos && ui.moneyText && ui.sceneManagement);
  EXPECT_EQ(ui.moneyText->game_object().name(), "MoneyText");

  TutorialManager& t = *TutorialManager::instance;
  EXPECT_TRUE(t.tutorialText && t.accText && t.handInfinity && t.hand && t.handSprayPos &&
              t.infinty);
  EXPECT_TRUE(t.holdanim && t.acclistpos && t.Button && t.spraycolorbutton);
  EXPECT_EQ(t.Button->name(), "StartButton");
  EXPECT_EQ(t.spraycolorbutton->name(), "ColorButton0");

  ASSERT_EQ(CameraSwitcher::Instance->cameras.size(), 4u);
  for (auto& rig : CameraSwitcher::Instance->cameras) EXPECT_TRUE(rig);
  EXPECT_EQ(CameraSwitcher::Instance->currentCam, CameraSwitcher::Instance->cameras[0]);
  EXPECT_FALSE(CutChecker::instance->cutlist.empty());
  for (auto& piece : CutChecker::instance->cutlist) EXPECT_TRUE(piece);
  EXPECT_TRUE(MoneyController::instance->moneyLogo && MoneyController::instance->moneyLogoPrefab);
  EXPECT_FALSE(MoneyController::instance->moneyLogoPrefab->active_self());
  ProgressController& strip = *s.progressController;
  ASSERT_EQ(strip.products.size(), 4u);
  EXPECT_TRUE(strip.selected && strip.notSelected && strip.selected != strip.notSelected);
  EXPECT_EQ(ScreenshotHandler::instance->myCamera, s.PhotoCamera);
  // Set is not enough: each reference must name its own object, not a look-alike.
  const auto of = [](const auto& ref) {
    return ref ? std::string(ref->game_object().name()) : std::string("(unset)");
  };
  const auto named = [](const Ref<GameObject>& ref) {
    return ref ? std::string(ref->name()) : std::string("(unset)");
  };
  UIController& u = *UIController::instance;
  TutorialManager& tm = *TutorialManager::instance;
  const std::vector<std::pair<std::string, std::string>> wiring = {
      {of(s.dogRig), "DogRig"},
      {of(s.PhotoCamera), "PhotoCamera"},
      {named(s.Turner), "Turner"},
      {named(s.DogBody), "DogBody"},
      {of(s.DoneButton), "DoneButton"},
      {named(s.CompButton), "CompButton"},
      {named(s.DogWithFur), "DogWithFur"},
      {named(s.DogWithoutFur), "DogWithoutFur"},
      {named(s.thinkBallon), "thinkBallon"},
      {named(s.MoneyBar), "MoneyBar"},
      {named(s.Cage), "Cage"},
      {named(s.GuideLine), "GuideLine"},
      {of(s.progressController), "ProgressStrip"},
      {of(s.beforeAfter), "BeforeAfterPanel"},
      {of(s.swipeDetector), "Managers"},
      {of(s.audio), "Managers"},
      {of(s.waterParticles[0]), "WaterDrop"},
      {of(u.TransitionParticle), "TransitionSparkles"},
      {named(u.doneButtonPos), "doneButtonPos"},
      {of(u.sceneManagement), "Managers"},
      {of(tm.tutorialText), "tutorialText"},
      {of(tm.accText), "accText"},
      {of(tm.handInfinity), "handInfinity"},
      {named(tm.hand), "hand"},
      {named(tm.handSprayPos), "handSprayPos"},
      {named(tm.infinty), "infinty"},
      {of(tm.holdanim), "holdanim"},
      {named(tm.acclistpos), "acclistpos"},
      {named(MoneyController::instance->moneyLogo), "moneyLogo"},
      {named(MoneyController::instance->moneyLogoPrefab), "moneyLogoPrefab"},
      {of(CameraSwitcher::Instance->cameras[0]), "MenuRig"},
  };
  for (std::size_t i = 0; i < wiring.size(); ++i)
    EXPECT_EQ(wiring[i].first, wiring[i].second) << "reference " << i;
  EXPECT_NE(s.Dog, s.DogBody);
  EXPECT_NE(s.DogWithFur, s.DogWithoutFur);
  EXPECT_NE(MoneyController::instance->moneyLogo, MoneyController::instance->moneyLogoPrefab);
}

struct Binding {
  const char* button;
  const char* operation;
};

TEST_F(LevelSceneTest, ScreenButtonsCallTheScreenFlowByName) {
  open(kFirstLevel);
  const Binding bindings[] = {{"StartButton", "StartButton"}, {"UpgradeButton", "GoUpgrade"},
                              {"GalleryButton", "Gallery"},   {"NextLevelButton", "NextLevel"},
                              {"RestartButton", "Restart"},   {"FirstLevelButton", "GoFirst"}};
  for (const Binding& b : bindings) {
    const Button& control = button(b.button);
    ASSERT_EQ(control.on_click.size(), 1u) << b.button;
    EXPECT_EQ(control.on_click[0].operation, b.operation) << b.button;
    EXPECT_EQ(control.on_click[0].target.get(), UIController::instance.get()) << b.button;
  }
  // The done button tells the station guide first, while the station being left is current,
  // then the screen flow; nothing else.
  const Button& done = button("DoneButton");
  ASSERT_EQ(done.on_click.size(), 2u);
  EXPECT_EQ(done.on_click[0].operation, "StationDone");
  EXPECT_NE(dynamic_cast<StationGuide*>(done.on_click[0].target.get()), nullptr);
  EXPECT_EQ(done.on_click[1].operation, "NewState");
  EXPECT_EQ(done.on_click[1].target.get(), UIController::instance.get());
  for (GameObject* o : all_objects()) {
    if (o->name() != "MenuButton") continue;
    const Button* back = o->get_component<Button>();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->on_click.size(), 1u);
    EXPECT_EQ(back->on_click[0].operation, "GoMenu");
  }
}

TEST_F(LevelSceneTest, TheCanvasSitsAtTheOriginAndTheShowroomGroupInsideIt) {
  open(kFirstLevel);
  const Transform& canvas = named("UICanvas").transform();
  EXPECT_EQ(canvas.position(), glm::vec3(0.0f));
  EXPECT_EQ(canvas.local_to_world(), glm::mat4(1.0f));
  EXPECT_NE(named("UICanvas").get_component<UIController>(), nullptr);
  const glm::vec3 showroom = states().stateProbs[7]->transform().position();
  EXPECT_GE(showroom.x, 0.0f);
  EXPECT_LE(showroom.x, kUIReferenceSize.x);
  EXPECT_GE(showroom.y, 0.0f);
  EXPECT_LE(showroom.y, kUIReferenceSize.y);
  // The done button starts parked: not interactable, 20 to the right of its place.
  const float ready = UIController::instance->doneButtonPos->transform().position().x;
  EXPECT_FALSE(states().DoneButton->interactable);
  EXPECT_FLOAT_EQ(states().DoneButton->transform().position().x, ready + 20.0f);
  // Every required control lies on the reference canvas.
  for (const char* name : {"StartButton", "UpgradeButton", "GalleryButton", "MoneyText"}) {
    const auto rect = ui_world_rect(named(name));
    ASSERT_TRUE(rect) << name;
    EXPECT_GE(rect->min.x, 0.0f) << name;
    EXPECT_GE(rect->min.y, 0.0f) << name;
    EXPECT_LE(rect->max.x, kUIReferenceSize.x) << name;
    EXPECT_LE(rect->max.y, kUIReferenceSize.y) << name;
  }
}

TEST_F(LevelSceneTest, TheDogStandsOnTheTableFacingForwardInReachOfTheCloseRig) {
  open(kFirstLevel);
  const Transform& dog = named("Dog").transform();
  EXPECT_NEAR(glm::dot(dog.forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
  const glm::vec3 close_rig = CameraSwitcher::Instance->cameras[1]->transform().position();
  EXPECT_LT(glm::distance(close_rig, dog.position()), 5.0f);
  // The skinned dog is bound to its bones, each of which is alive.
  const SkinnedMeshRenderer& rig = *states().dogRig;
  ASSERT_TRUE(rig.mesh);
  EXPECT_TRUE(rig.mesh->validate().empty()) << rig.mesh->validate();
  EXPECT_EQ(rig.mesh->bone_count(), static_cast<int>(rig.bones.size()));
  EXPECT_EQ(rig.bones.size(), rig.bind_poses.size());
  // The fur shell is larger than the shorn dog.
  const auto* shell = named("DogWithFur").get_component<SkinnedMeshRenderer>();
  ASSERT_NE(shell, nullptr);
  EXPECT_GT(shell->mesh->bounds().size().x, rig.mesh->bounds().size().x);
  // The menu re-baked the collider from the pose.
  const auto* collider = rig.game_object().get_component<MeshCollider>();
  ASSERT_TRUE(collider->shared_mesh());
  EXPECT_EQ(collider->shared_mesh()->triangle_count(), rig.mesh->triangle_count());
}

TEST_F(LevelSceneTest, TheDogHopsWhenHappyAndClosesItsEyesOnABlink) {
  open(kFirstLevel);
  Animator& animator = *named("Dog").get_component<Animator>();
  // The blink driver is switched off, so that the parameter is the test's alone.
  auto& blinks = *named("Dog").get_component<AnimController>();
  blinks.set_enabled(false);
  stop_routines(blinks);
  GameObject& root = named("Root");
  GameObject& lid = named("LidL");
  const float rest = root.transform().local_position().y;
  const float open_lid = lid.transform().local_scale().y;
  // Held shut each frame, as the running blink cycle still lets go of it after its length.
  for (int i = 0; i < 18; ++i) {
    animator.set_bool("isBlink", true);
    run_frames(1);
  }
  EXPECT_NEAR(lid.transform().local_scale().y, 1.0f, 1e-4f);
  EXPECT_LT(open_lid, 0.2f);
  animator.set_bool("isBlink", false);
  animator.set_bool("isHappy", true);
  float highest = rest;
  for (int i = 0; i < 90; ++i) {
    run_frames(1);
    highest = std::max(highest, root.transform().local_position().y);
  }
  EXPECT_GT(highest, rest + 0.08f);
  EXPECT_LT(lid.transform().local_scale().y, 0.2f);
}

TEST_F(LevelSceneTest, TheMenuPhotoShowsTheDog) {
  open(kFirstLevel);
  const auto& before = states().beforeAfter->before->picture;
  if (!render || !rendering::render_camera(*states().PhotoCamera, 8, 8))
    GTEST_SKIP() << "no renderer runs here, so there is no photo to look at";
  engine->finish_background_work();  // the photo arrives off the main thread
  ASSERT_TRUE(before);
  const Texture& photo = *before->texture();
  EXPECT_EQ(photo.width(), 1024);
  EXPECT_EQ(photo.height(), 1024);
  // The middle of the photo is the dog, not the backdrop at the corner.
  const glm::u8vec4 middle = photo.pixel(512, 512);
  const glm::u8vec4 corner = photo.pixel(4, 1000);
  EXPECT_NE(middle, corner);
  EXPECT_EQ(middle.w, 255);
}

// The whole road of a level through the screens' buttons, with each state's props shown.
TEST_F(LevelSceneTest, TheButtonsTakeALevelFromTheMenuToTheShowroom) {
  open(kFirstLevel + 1);
  const int money = MoneyController::instance->money;
  button("StartButton").click();
  run_frames(1);
  EXPECT_EQ(states().eState, GameState::Cutting);
  EXPECT_TRUE(named("Shaver").active_in_hierarchy());
  EXPECT_TRUE(named("Turner").active_in_hierarchy());
  EXPECT_EQ(CameraSwitcher::Instance->currentCam, CameraSwitcher::Instance->cameras[1]);
  UIController::instance->NewState();  // trimming ends when the fur is cut; not here yet
  advance(2.6f);
  EXPECT_EQ(states().eState, GameState::Idle);
  EXPECT_FALSE(named("DogWithFur").active_self());
  EXPECT_TRUE(named("SprayCan").active_in_hierarchy());
  EXPECT_TRUE(named("ColorButton0").active_in_hierarchy());
  EXPECT_TRUE(states().DoneButton->interactable);
  for (auto& tuft : CutChecker::instance->cutlist) EXPECT_FALSE(tuft->active_self());
  const GameState road[] = {GameState::Shower, GameState::Wash, GameState::Fan, GameState::Acc};
  const char* shown[] = {"SoapBar", "WaterNozzle", "Fan", "AccessoryButton0"};
  for (int i = 0; i < 4; ++i) {
    states().DoneButton->interactable = true;  // the station's tools would reveal it
    button("DoneButton").click();
    run_frames(1);
    EXPECT_EQ(states().eState, road[i]);
    EXPECT_TRUE(named(shown[i]).active_in_hierarchy()) << shown[i];
  }
  EXPECT_EQ(CameraSwitcher::Instance->currentCam, CameraSwitcher::Instance->cameras[1]);
  states().DoneButton->interactable = true;
  button("DoneButton").click();
  advance(3.1f);
  EXPECT_EQ(states().eState, GameState::Showroom);
  EXPECT_TRUE(named("NextLevelButton").active_in_hierarchy());
  EXPECT_TRUE(named("AfterImage").active_in_hierarchy());
  advance(2.5f);  // the count and the coins' flight
  EXPECT_EQ(MoneyController::instance->money, money + 500);
  EXPECT_EQ(named("MoneyText").get_component<Text>()->text, "$" + std::to_string(money + 500));
  if (render) {
    engine->finish_background_work();  // the photo is counted once its file is written
    EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 1);
    EXPECT_TRUE(files::read_all(files::persistent_path("0 pic.png")));
  }
  button("NextLevelButton").click();
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, kFirstLevel + 2);
}

TEST_F(LevelSceneTest, TheRinseHintTakesTheNozzleWhereItRestsOntoTheFoamedPet) {
  open(kFirstLevel);
  ASSERT_TRUE(GameManager::instance->isTutorial);
  states().UpdateGameState(GameState::Shower);
  states().UpdateGameState(GameState::Wash);
  advance(2.0f);  // the camera has settled on the bath
  auto& hints = *TutorialManager::instance;
  ASSERT_TRUE(hints.hand->active_in_hierarchy());
  const glm::vec2 screen = input::screen_size();
  const Camera& camera = *Camera::main();
  // A press where the hand starts takes the nozzle: the ray through it meets the nozzle first.
  const glm::vec2 start = ui_screen_rect(named("RinseHintNozzle"))->center();
  const auto first_hit = [&](glm::vec2 at) {
    return physics::raycast(camera.screen_point_to_ray(at, screen), 100.0f);
  };
  const auto on_nozzle = first_hit(start);
  ASSERT_TRUE(on_nozzle);
  EXPECT_EQ(&on_nozzle->collider->game_object(), &named("WaterNozzle"));
  const glm::vec2 nozzle_drawn =
      glm::vec2(camera.world_to_screen(named("WaterNozzle").transform().position(), screen));
  EXPECT_LT(glm::distance(start, nozzle_drawn), 40.0f) << "on the nozzle as drawn";
  // Where it drags to, the ray meets the dog, where the foam is. The resting nozzle's grip is
  // generous enough to cover that spot too, so it steps aside for this look.
  const glm::vec2 end = ui_screen_rect(named("RinseHintFoam"))->center();
  named("WaterNozzle").set_active(false);
  const auto on_foam = first_hit(end);
  named("WaterNozzle").set_active(true);
  EXPECT_GT(glm::distance(start, end), 200.0f) << "a drag, not a tap";
  ASSERT_TRUE(on_foam);
  const auto under_dog = [&](const GameObject* o) {
    for (; o; o = o->transform().parent())
      if (o == &named("Dog")) return true;
    return false;
  };
  EXPECT_TRUE(under_dog(&on_foam->collider->game_object()))
      << on_foam->collider->game_object().name();
}

TEST_F(LevelSceneTest, TheShopAndTheGalleryAreReachedFromTheMenuAndLeadBack) {
  open(kFirstLevel);
  button("UpgradeButton").click();
  run_frames(1);
  EXPECT_EQ(states().eState, GameState::Upgrade);
  EXPECT_TRUE(named("FurnitureBuyButton").active_in_hierarchy());
  EXPECT_EQ(CameraSwitcher::Instance->currentCam, CameraSwitcher::Instance->cameras[2]);
  button("MenuButton").click();  // the active one: the shop's
  run_frames(1);
  EXPECT_EQ(states().eState, GameState::Menu);
  button("GalleryButton").click();
  run_frames(1);
  EXPECT_EQ(states().eState, GameState::Gallery);
  EXPECT_TRUE(named("Album").active_in_hierarchy());
  EXPECT_FALSE(named("MoneyBar").active_in_hierarchy());
  button("MenuButton").click();
  run_frames(1);
  EXPECT_EQ(states().eState, GameState::Menu);
}

TEST_F(LevelSceneTest, TheHatSitsOnTheShornHead) {
  open(kFirstLevel);  // the menu bakes the pet's collider from its pose
  GameObject& hat = named("AccessoryHat");
  const Mesh& mesh = *hat.get_component<MeshRenderer>()->mesh;
  const GameObject& pet = states().dogRig->game_object();
  // The hat is modelled in the pet's space, its axis upright; the brim is its widest part.
  const Bounds b = mesh.bounds();
  const glm::vec2 axis{b.center().x, b.center().z};
  const auto radius = [&](glm::vec3 p) { return glm::distance(glm::vec2(p.x, p.z), axis); };
  float lowest = std::numeric_limits<float>::max();
  float widest = 0.0f;
  for (const glm::vec3& p : mesh.positions()) {
    lowest = std::min(lowest, p.y);
    widest = std::max(widest, radius(p));
  }
  // Every point of the brim's underside, dropped onto the shorn head from just above it, lands
  // at once: the brim's rim neither floats over the head nor sinks deep into it.
  constexpr float kAbove = 0.06f;
  int rim = 0;
  for (const glm::vec3& p : mesh.positions()) {
    if (p.y > lowest + 1e-4f || radius(p) < widest - 1e-3f) continue;
    ++rim;
    const glm::vec3 under = hat.transform().transform_point(p);
    const auto hit =
        physics::raycast({under + glm::vec3(0, kAbove, 0), {0, -1, 0}}, 1.0f, 1u << pet.layer());
    ASSERT_TRUE(hit) << "nothing under the brim at " << p.x << ", " << p.z;
    EXPECT_EQ(hit->object.get(), &pet);
    EXPECT_LT(hit->distance, kAbove + 0.012f) << "the brim floats at " << p.x << ", " << p.z;
    EXPECT_GT(hit->distance, kAbove - 0.03f) << "the brim sinks in at " << p.x << ", " << p.z;
  }
  EXPECT_GT(rim, 8);
}

TEST_F(LevelSceneTest, TheGuideLineLiesOnTheBackAndTurnsWithThePet) {
  open(kFirstLevel);
  button("StartButton").click();
  advance(1.2f);
  GameObject& guide = named("GuideLine");
  ASSERT_TRUE(guide.active_in_hierarchy());
  const Mesh& dashes = *guide.get_component<MeshRenderer>()->mesh;
  ASSERT_FALSE(dashes.positions().empty());
  const GameObject& pet = states().dogRig->game_object();
  for (float yaw : {0.0f, 90.0f, 215.0f}) {
    SCOPED_TRACE(yaw);
    named("Dog").transform().set_rotation(glm::quat(glm::radians(glm::vec3(0.0f, yaw, 0.0f))));
    run_frames(2);
    // The menu's bake is the pose the turn started from: bake the turned one, as a cut would.
    auto baked = std::make_shared<Mesh>();
    states().dogRig->bake_mesh(*baked);
    pet.get_component<MeshCollider>()->set_shared_mesh(baked);
    run_frames(1);
    // Straight down from every dash: the shorn back lies under it, no deeper than the unshorn
    // coat stands over it.
    constexpr float kCoat = 0.36f;
    for (const glm::vec3& p : dashes.positions()) {
      const glm::vec3 dash = guide.transform().transform_point(p);
      const auto hit =
          physics::raycast({dash + glm::vec3(0, 0.5f, 0), {0, -1, 0}}, 2.0f, 1u << pet.layer());
      ASSERT_TRUE(hit) << "a dash hangs beside the pet";
      EXPECT_LT(hit->distance - 0.5f, kCoat) << "a dash hangs over the coat";
      EXPECT_GT(hit->distance - 0.5f, 0.0f) << "a dash sinks into the pet";
    }
  }
}

TEST_F(LevelSceneTest, TheEraserGoesHomeAroundThePetNotThroughALeg) {
  open(kFirstLevel);  // the menu bakes the pet's collider from its standing pose
  states().UpdateGameState(GameState::Cutting);
  states().UpdateGameState(GameState::Idle);
  button("EraserButton").click();
  run_frames(2);
  GameObject& eraser = named("Eraser");
  ASSERT_TRUE(eraser.active_in_hierarchy());
  const glm::vec3 home = eraser.transform().position();
  const GameObject& pet = states().dogRig->game_object();
  const std::uint32_t mask = 1u << pet.layer();
  // Released behind the pet, against the back of the hind leg on home's side: home lies in
  // front, past that leg.
  const Transform& dog = named("Dog").transform();
  const float side = dog.inverse_transform_point(home).x > 0.0f ? 1.0f : -1.0f;
  const glm::vec3 behind = dog.transform_point({0.17f * side, 0.2f, -0.9f});
  const auto leg = physics::raycast({behind, dog.forward()}, 1.0f, mask);
  ASSERT_TRUE(leg) << "no hind leg in front of the point behind the pet";
  const glm::vec3 start = leg->point - dog.forward() * 0.01f;
  ASSERT_TRUE(
      physics::raycast({start, glm::normalize(home - start)}, glm::distance(home, start), mask))
      << "the straight way home should cross the pet, or this case shows nothing";
  tween::kill(eraser);  // the rest tweens of the frames before would pull it straight back
  eraser.transform().set_position(start);
  glm::vec3 before = eraser.transform().position();
  for (int frame = 0; frame < 240; ++frame) {
    run_frames(1);
    const glm::vec3 now_at = eraser.transform().position();
    const float moved = glm::distance(before, now_at);
    if (moved > 1e-5f) {
      const glm::vec3 along = (now_at - before) / moved;
      EXPECT_FALSE(physics::raycast({before, along}, moved, mask))
          << "frame " << frame << ": the eraser passed through the pet " << before.x << ","
          << before.y << "," << before.z << " -> " << now_at.x << "," << now_at.y << "," << now_at.z
          << " home " << home.x << "," << home.y << "," << home.z;
    }
    before = now_at;
  }
  EXPECT_LT(glm::distance(before, home), 0.02f) << "it got home";
}

// ---- What each screen frames -----------------------------------------------------------------

// Portrait phones from squat to tall, and a tablet.
const glm::ivec2 kScreenShapes[] = {{1080, 1920}, {720, 1280}, {1080, 2400}, {1536, 2048}};

std::string shape_name(glm::ivec2 s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }

// Where a world point lands on the screen, or none when it is behind the camera or off screen.
std::optional<glm::vec2> on_screen(glm::vec3 world, glm::ivec2 screen) {
  const Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  const glm::vec3 p = camera->world_to_screen(world, screen);
  if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(screen.x) ||
      p.y > static_cast<float>(screen.y))
    return std::nullopt;
  return glm::vec2(p);
}

// Objects in the order the canvas draws them (its tree, depth first).
std::vector<std::string> draw_order(const GameObject& root) {
  std::vector<std::string> names{root.name()};
  for (const GameObject* child : root.transform().children()) {
    const auto below = draw_order(*child);
    names.insert(names.end(), below.begin(), below.end());
  }
  return names;
}

class ScreenShapes : public LevelSceneTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  void use_screen() { engine->system<engine::PointerInput>()->set_screen_size(GetParam()); }
};

TEST_P(ScreenShapes, TheShowroomLeavesTheGroomedFaceInViewWhileThePetCheers) {
  open(kFirstLevel);
  use_screen();
  states().UpdateGameState(GameState::Acc);
  advance(1.2f);  // the turn to the front and the camera blend
  states().UpdateGameState(GameState::Showroom);
  named("Dog").get_component<Animator>()->set_bool("isHappy", true);
  const Transform& head = named("Head").transform();
  // The head's sphere about its bone: its centre, crown, chin, cheeks, and the nose.
  const glm::vec3 face[] = {{0.0f, 0.12f, 0.08f},  {0.0f, 0.39f, 0.08f},   {0.0f, -0.15f, 0.08f},
                            {0.27f, 0.12f, 0.08f}, {-0.27f, 0.12f, 0.08f}, {0.0f, 0.09f, 0.45f}};
  const char* const covers[] = {"BeforeAfterPanel", "ShowroomBanner",   "NextLevelButton",
                                "RestartButton",    "FirstLevelButton", "MoneyBar"};
  // Over the hops and the head's sway, frame by frame.
  for (int frame = 0; frame < 90; frame += 3) {
    run_frames(3);
    for (const glm::vec3& local : face) {
      const auto at = on_screen(head.transform_point(local), GetParam());
      ASSERT_TRUE(at) << "frame " << frame << ": a face point left the screen";
      for (const char* cover : covers) {
        const auto rect = ui_screen_rect(named(cover));
        ASSERT_TRUE(rect) << cover;
        EXPECT_FALSE(rect->contains(*at)) << cover << " covers the face at " << at->x << ", "
                                          << at->y << " (frame " << frame << ")";
      }
    }
  }
  // The banner has landed at its size and the confetti is falling.
  EXPECT_EQ(named("ShowroomBanner").transform().local_scale(), glm::vec3(1.0f));
  int falling = 0;
  for (const GameObject* piece : named("Confetti").transform().children())
    falling += piece->active_self();
  EXPECT_GT(falling, 10);
}

TEST_P(ScreenShapes, TheHeadStaysOnScreenWhicheverWayThePetIsTurned) {
  open(kFirstLevel);
  use_screen();
  button("StartButton").click();
  advance(1.2f);  // the blend onto the close rig
  const Transform& head = named("Head").transform();
  for (float yaw : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f}) {
    named("Dog").transform().set_rotation(glm::quat(glm::radians(glm::vec3(0.0f, yaw, 0.0f))));
    run_frames(2);
    // The head's sphere: its centre, crown, chin and the two sides.
    for (const glm::vec3 local : {glm::vec3(0.0f, 0.12f, 0.08f), glm::vec3(0.0f, 0.39f, 0.08f),
                                  glm::vec3(0.0f, -0.15f, 0.08f), glm::vec3(0.27f, 0.12f, 0.08f),
                                  glm::vec3(-0.27f, 0.12f, 0.08f), glm::vec3(0.0f, 0.12f, 0.35f)})
      EXPECT_TRUE(on_screen(head.transform_point(local), GetParam()))
          << "turned " << yaw << ": the head leaves the screen";
  }
}

TEST_P(ScreenShapes, EachPurchaseTurnsTheShopViewOntoTheItemAboveTheBoard) {
  open(kFirstLevel);
  use_screen();
  MoneyController::instance->money = 100000;
  button("UpgradeButton").click();
  advance(1.2f);  // the camera blend
  const auto board = ui_screen_rect(named("ShopBoard"));
  ASSERT_TRUE(board);
  // Two purchases a category reach every item, in the shop's order.
  const struct {
    const char* button;
    const char* item;
  } purchases[] = {{"FurnitureBuyButton", "Sofa"},         {"FurnitureBuyButton", "Armchair"},
                   {"DecorationBuyButton", "CornerPlant"}, {"DecorationBuyButton", "WallArt"},
                   {"StationBuyButton", "DryerCorner"},    {"StationBuyButton", "GroomingTable"}};
  for (const auto& p : purchases) {
    SCOPED_TRACE(p.item);
    button(p.button).click();
    advance(1.0f);  // the pan, and the shrink and grow into the new model
    GameObject& o = named(p.item);
    const Bounds b = o.get_component<MeshRenderer>()->mesh->bounds();
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 local{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                            corner & 4 ? b.max.z : b.min.z};
      const auto at = on_screen(o.transform().transform_point(local), GetParam());
      ASSERT_TRUE(at) << "reaches off the screen";
      EXPECT_GT(at->y, board->max.y) << "behind the shop board";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapes, ::testing::ValuesIn(kScreenShapes),
                         [](const auto& info) { return shape_name(info.param); });

TEST_F(LevelSceneTest, TheShopPricesReadAlikeItsLocksShowOverTheIconsAndTheBalloonIsGone) {
  open(kFirstLevel);
  MoneyController::instance->money = 0;
  button("UpgradeButton").click();
  run_frames(1);
  EXPECT_FALSE(named("thinkBallon").active_in_hierarchy());
  const std::vector<std::string> order = draw_order(named("UICanvas"));
  const auto drawn_at = [&](const std::string& name) {
    return std::find(order.begin(), order.end(), name) - order.begin();
  };
  for (const std::string column : {"Furniture", "Decoration", "Station"}) {
    SCOPED_TRACE(column);
    const std::string price = named(column + "PriceTextLabel").get_component<Text>()->text;
    ASSERT_GE(price.size(), 2u);
    EXPECT_EQ(price[0], '$');
    EXPECT_TRUE(std::all_of(price.begin() + 1, price.end(), [](char c) {
      return c >= '0' && c <= '9';
    })) << price;
    // Too poor to buy: the lock is up, and drawn after everything else on the button.
    EXPECT_FALSE(button(column + "BuyButton").interactable);
    GameObject& glyph = named(column + "LockIcon");
    EXPECT_TRUE(glyph.active_in_hierarchy());
    for (const std::string under : {"BuyButtonIcon", "BuyButtonLabel", "PriceText"})
      EXPECT_GT(drawn_at(glyph.name()), drawn_at(column + under)) << under;
  }
  // With the money, the locks go.
  MoneyController::instance->money = 100000;
  run_frames(1);
  for (const std::string column : {"Furniture", "Decoration", "Station"})
    EXPECT_FALSE(named(column + "LockIcon").active_in_hierarchy()) << column;
}

// ---- Level data ---------------------------------------------------------------------------

TEST(LevelData, TheBuiltInFileGivesFiveLevelsWithTheFirstAsTheTutorial) {
  test::LogCapture log;
  const auto levels = content::parse_levels(content::embedded_levels_json(), content::kLevelCount);
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_EQ(log.problems(), 0u) << (log.size() ? log.messages()[0].text : "");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].is_tutorial, i == 0) << i;
    EXPECT_GT(levels[i].foam_bubbles, 1200) << "the bathing thresholds need more than 1200 bubbles";
    EXPECT_FALSE(levels[i].name.empty());
  }
  // The dogs differ from level to level.
  EXPECT_NE(levels[0].dog.fur_color, levels[1].dog.fur_color);
}

TEST(LevelData, AGoodEntryIsReadFieldByField) {
  const auto levels = content::parse_levels(R"({"levels": [{
      "name": "Pip", "furColor": "#FF8000", "bodyColor": "#00ff40", "ears": "pointy",
      "isTutorial": false, "isDog": false, "foamBubbles": 1300, "waterDrops": 12, "money": 250,
      "shop": {"furniturePrice": [10, 20], "decorationPrice": [5], "saloonPrice": [7, 8, 9],
               "furnitureLevel": 1, "decoLevel": 2, "saloonLevel": 3,
               "furnitureLevelPrice": 2, "decorationLevelPrice": 0, "saloonLevelPrice": 1}}]})",
                                            1);
  ASSERT_EQ(levels.size(), 1u);
  const content::LevelData& l = levels[0];
  EXPECT_EQ(l.name, "Pip");
  EXPECT_EQ(l.dog.fur_color, glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
  EXPECT_EQ(l.dog.body_color, glm::vec4(0.0f, 1.0f, 64.0f / 255.0f, 1.0f));
  EXPECT_EQ(l.dog.ears, content::EarStyle::Pointy);
  EXPECT_FALSE(l.is_tutorial);  // the file may say otherwise than the default
  EXPECT_FALSE(l.is_dog);
  EXPECT_EQ(l.foam_bubbles, 1300);
  EXPECT_EQ(l.water_drops, 12);
  EXPECT_EQ(l.starting_money, 250);
  EXPECT_EQ(l.shop.furniture_prices, (std::vector<int>{10, 20}));
  EXPECT_EQ(l.shop.decoration_prices, (std::vector<int>{5}));
  EXPECT_EQ(l.shop.station_prices, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(l.shop.furniture_level, 1);
  EXPECT_EQ(l.shop.decoration_level, 2);
  EXPECT_EQ(l.shop.station_level, 3);
  EXPECT_EQ(l.shop.furniture_price_level,
            2);  // at the end of its list: that category starts at "MAX"
  EXPECT_EQ(l.shop.station_price_level, 1);
}

struct BadEntry {
  const char* entry;
  const char* field;
};

void PrintTo(const BadEntry& c, std::ostream* out) { *out << c.field << " in " << c.entry; }

class LevelDataBadEntry : public ::testing::TestWithParam<BadEntry> {};

TEST_P(LevelDataBadEntry, IsReportedByLevelAndFieldAndThatLevelTakesItsDefaults) {
  test::LogCapture log;
  const std::string text = std::string(R"({"levels": [{"money": 40, "isTutorial": false}, )") +
                           GetParam().entry + R"(, {"money": 70}]})";
  const auto levels = content::parse_levels(text, 3);
  ASSERT_EQ(levels.size(), 3u);
  // The neighbours are read as written.
  EXPECT_EQ(levels[0].starting_money, 40);
  EXPECT_EQ(levels[2].starting_money, 70);
  // The bad level is the default level wholesale, even for its good fields.
  const content::LevelData fallback = content::default_level(1);
  EXPECT_EQ(levels[1].starting_money, fallback.starting_money);
  EXPECT_EQ(levels[1].dog.fur_color, fallback.dog.fur_color);
  EXPECT_EQ(levels[1].name, fallback.name);
  ASSERT_EQ(log.problems(), 1u);
  const std::string& message = log.messages()[0].text;
  EXPECT_NE(message.find("level 2 (build index 3)"), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().field), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LevelDataBadEntry,
    ::testing::Values(
        BadEntry{R"({"money": 5, "furColor": "blue"})", "\"furColor\""},
        BadEntry{R"({"money": 5, "bodyColor": "#12345G"})", "\"bodyColor\""},
        BadEntry{R"({"money": 5, "ears": "long"})", "\"ears\""},
        BadEntry{R"({"money": 5, "isTutorial": 1})", "\"isTutorial\""},
        BadEntry{R"({"money": -5})", "\"money\""},
        BadEntry{R"({"money": 5, "foamBubbles": 1.5})", "\"foamBubbles\""},
        BadEntry{R"({"money": 5, "shop": {"saloonPrice": [1, "two"]}})", "\"shop.saloonPrice\""},
        BadEntry{R"({"money": 5, "shop": {"decorationPrice": [1], "decorationLevelPrice": 2}})",
                 "\"shop.decorationLevelPrice\""},
        BadEntry{R"([1, 2])", "the entry"}));

TEST(LevelData, AFileThatIsNotTheLevelsListGivesEveryLevelItsDefaults) {
  for (const char* text : {"{not json", R"({"level": []})", "[]"}) {
    test::LogCapture log;
    const auto levels = content::parse_levels(text, 5);
    ASSERT_EQ(levels.size(), 5u) << text;
    EXPECT_TRUE(levels[0].is_tutorial) << text;
    EXPECT_FALSE(levels[1].is_tutorial) << text;
    EXPECT_EQ(log.problems(), 1u) << text;
  }
}

TEST(LevelData, MissingLevelsTakeDefaultsAndUnknownFieldsAreNamed) {
  test::LogCapture log;
  const auto levels =
      content::parse_levels(R"({"levels": [{"money": 9, "furColour": "#FFFFFF"}]})", 3);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].starting_money, 9);  // an unknown field does not spoil the entry
  EXPECT_EQ(levels[2].name, content::default_level(2).name);
  ASSERT_EQ(log.problems(), 2u);
  bool named_field = false;
  for (const auto& m : log.messages())
    named_field |= m.text.find("\"furColour\"") != std::string::npos;
  EXPECT_TRUE(named_field);
}

}  // namespace
}  // namespace salon

namespace salon {
namespace {

// The UI pictures are made once per process: the set the splash has painted covers every
// picture a level asks for, and a second level shares the first one's.
TEST_F(LevelSceneTest, AFailedSaveShowsANoticeOverEveryScreenUntilASaveWorks) {
  open(kFirstLevel);
  GameObject& banner = named("saveNotice");
  const Text& words = *named("saveNoticeText").get_component<Text>();
  EXPECT_FALSE(banner.active_in_hierarchy()) << "nothing to say while saves work";
  // Over every other canvas of the level, and never in the way of a press.
  const UICanvas* own = nullptr;
  for (GameObject* o = &banner; o && !own; o = o->transform().parent())
    own = o->get_component<UICanvas>();
  ASSERT_NE(own, nullptr);
  EXPECT_GT(own->sort_order, named("UICanvas").get_component<UICanvas>()->sort_order);
  EXPECT_FALSE(banner.get_component<Image>()->raycast_target);

  engine::SaveProblems& problems = engine->save_problems();
  problems.failed(files::SaveKind::photo, "the disk is full");
  run_frames(1);
  EXPECT_TRUE(banner.active_in_hierarchy());
  EXPECT_EQ(words.text, "Photo not saved: the disk is full");
  // Each cause once, whatever the number of failures; the settings first.
  problems.failed(files::SaveKind::settings, "the disk is full");
  problems.failed(files::SaveKind::settings, "the disk is full");
  run_frames(1);
  EXPECT_EQ(words.text, "Progress not saved: the disk is full\nPhoto not saved: the disk is full");
  problems.saved(files::SaveKind::settings);
  run_frames(1);
  EXPECT_EQ(words.text, "Photo not saved: the disk is full");
  // Shown on the next level too, until a photo is saved again.
  engine->request_load(kFirstLevel + 1);
  run_frames(2);
  EXPECT_TRUE(named("saveNotice").active_in_hierarchy());
  problems.saved(files::SaveKind::photo);
  run_frames(1);
  EXPECT_FALSE(named("saveNotice").active_in_hierarchy());
}

TEST_F(LevelSceneTest, ALevelAsksForNoUiPictureTheSplashHasNotPainted) {
  content::request_level_pictures();
  content::finish_ui_pictures();
  const std::size_t made = content::ui_pictures_made();
  open(kFirstLevel);
  EXPECT_EQ(content::ui_pictures_made(), made)
      << "a picture the level uses is missing from request_level_pictures()";
  const auto first = named("StartButton").get_component<Image>()->picture;
  ASSERT_NE(first, nullptr);
  EXPECT_GT(
      first->texture()->pixel(first->texture()->width() / 2, first->texture()->height() / 2).w, 0)
      << "painted, not a blank placeholder";
  engine->request_load(kFirstLevel + 1);
  run_frames(2);
  EXPECT_EQ(named("StartButton").get_component<Image>()->picture, first);
}

}  // namespace
}  // namespace salon
