/*
 * Builds a complete small level in code, so that tests can run the game's managers against real
 * objects without loading a scene. start_level registers the scenes and starts the third, whose
 * builder is build; that creates the objects group by group and stores pointers to them in level,
 * through which tests reach them. Later groups use what earlier ones made, so the order of the
 * sections matters. The state machine is wired near the end, when everything it refers to exists,
 * and the test's own build_extra comes last.
 */
#include "game/support/level_fixture.h"

#include "platform/mesh_builders.h"
#include "platform/physics.h"
#include "platform/renderers.h"
#include "platform/scene_list.h"

namespace salon::test {
namespace {

// Takes a position in canvas pixels, not relative to the parent, and works out the offset that
// layout needs. MoneyLogo at x 800 under MoneyBar at x 900 gets -100. Under a parent without a
// RectElement the offset is from (540, 960), so DonePos at (900, 300) gets (360, -660).
GameObject& ui_object(const std::string& name, GameObject& parent, glm::vec2 at,
                      glm::vec2 size = {100, 100}) {
  GameObject& o = create_object(name, &parent);
  auto& rect = o.add_component<RectElement>();
  rect.size = size;
  // Layout places an element from its parent's centre (the canvas centre at the top).
  const glm::vec2 anchor = parent.get_component<RectElement>()
                               ? glm::vec2(parent.transform().position())
                               : glm::vec2(540.0f, 960.0f);
  rect.anchored_position = at - anchor;
  // Set at once as well as through the anchor, because a child made next reads this position as
  // its own anchor before any layout has run.
  o.transform().set_position({at, 0.0f});
  return o;
}

// A constant, quiet level for 4800 samples, a tenth of a second at 48000 a second.
std::shared_ptr<AudioClip> beep() {
  return std::make_shared<AudioClip>("beep", std::vector<float>(4800, 0.2f));
}

}  // namespace

void LevelTest::start_level(bool tutorial) {
  // The two empty scenes only take up indices 0 and 1, so that Level becomes index 2, the one
  // started below.
  engine->scene_list().add("Splash", [] {});
  engine->scene_list().add("Loader", [] {});
  // tutorial is copied into the builder, since the builder is stored and may run after this call's
  // arguments are gone.
  engine->scene_list().add("Level", [this, tutorial] { build(tutorial); });
  engine->start(2);
  run_frames(1);
}

void LevelTest::build(bool tutorial) {
  // Starts from an empty record. Otherwise a second build would append to rigs, props and
  // fur_pieces behind pointers from the first.
  level = {};
  // Managers.
  GameObject& managers = create_object("Managers");
  auto& timer = managers.add_component<MainTimer>();
  level.game = &managers.add_component<GameManager>();
  level.game->Timer = &timer;
  level.game->isTutorial = tutorial;
  auto& scene_management = managers.add_component<SceneManagement>();
  level.states = &managers.add_component<StateManager>();
  level.hints = &managers.add_component<TutorialManager>();
  level.money = &managers.add_component<MoneyController>();
  // The starting balance that a test of earning or spending counts from.
  level.money->money = 100;
  auto& swipe = managers.add_component<SwipeDetector>();
  swipe.sens = 10.0f;
  level.swipe = &swipe;
  auto& cut = managers.add_component<CutChecker>();
  level.cut = &cut;
  managers.add_component<AudioSource>();
  auto& fanfare = managers.add_component<AudioManager>();
  fanfare.clips = {beep()};

  // Cameras: the main one, four rigs and the photo camera.
  GameObject& main_camera = create_object("MainCamera");
  level.main_camera = &main_camera;
  main_camera.add_component<Camera>().is_main = true;
  main_camera.add_component<CameraBrain>();
  GameObject& rig_root = create_object("Rigs");
  level.cameras = &rig_root.add_component<CameraSwitcher>();
  for (int i = 0; i < 4; ++i) {
    GameObject& r = create_object("Rig" + std::to_string(i), &rig_root);
    // The rigs stand side by side at x 0 to 3. The targets in tool_scene.h are placed in front of
    // rig 1 at (1, 1.5, -3), so moving the rigs shifts where the pointer rays land.
    r.transform().set_position({static_cast<float>(i), 1.5f, -3.0f});
    level.rigs.push_back(&r.add_component<CameraRig>());
    // Both lists are filled in step, so level.rigs[i] is the rig that the switcher holds at index
    // i.
    level.cameras->cameras.emplace_back(level.rigs.back());
  }

  // The pet.
  GameObject& dog = create_object("Dog");
  dog.add_component<AudioSource>();
  dog.add_component<AudioManager>().clips = {beep()};
  dog.add_component<Animator>().declare_bool("isHappy");
  GameObject& rig_object = create_object("DogRig", &dog);
  auto& skinned = rig_object.add_component<SkinnedMeshRenderer>();
  skinned.mesh = meshes::make_box({0.5f, 0.5f, 0.8f});
  skinned.shared_material = std::make_shared<Material>();
  rig_object.add_component<MeshCollider>();
  GameObject& body = create_object("DogBody", &dog);
  auto& body_renderer = body.add_component<MeshRenderer>();
  body_renderer.mesh = meshes::make_sphere(0.3f);
  body_renderer.shared_material = std::make_shared<Material>();
  GameObject& fur = create_object("DogWithFur", &dog);
  GameObject& no_fur = create_object("DogWithoutFur", &dog);
  GameObject& photo_parent = create_object("PhotoRig", &dog);
  GameObject& photo_camera = create_object("PhotoCamera", &photo_parent);
  auto& photo_lens = photo_camera.add_component<Camera>();
  level.photos = &photo_camera.add_component<ScreenshotHandler>();
  // Set here rather than with the other swipe settings because the dog did not exist yet.
  swipe.Dog = &dog;
  // The fur's coverage, counted once at creation and then only when a test publishes a count.
  auto& fur_renderer = fur.add_component<MeshRenderer>();
  fur_renderer.mesh = meshes::make_sphere(0.35f);
  auto fur_material = std::make_shared<Material>();
  fur_material->set_main_texture(std::make_shared<Texture>(8, 8, glm::u8vec4(255)));
  fur_renderer.shared_material = fur_material;
  auto& paintable = fur.add_component<PaintableMesh>();
  level.coverage = &fur.add_component<CoverageCounter>();
  level.coverage->target = &paintable;
  // The interval is in effect endless, so the count cannot change by itself in the middle of a
  // test. CutChecker gets this same counter below.
  level.coverage->interval = 1e9f;
  cut.pchannel = level.coverage;
  level.shaver = &create_object("Shaver");
  level.shaver->transform().set_position({0.0f, 0.5f, 2.0f});
  cut.shaver = level.shaver;
  GameObject& tuft = create_object("TuftTemplate");
  // The template is kept inactive so that it takes no part in the level itself.
  tuft.set_active(false);
  GameObject& pool_object = create_object("Pool");
  level.pool = &pool_object.add_component<ObjectPool>();
  level.pool->objectToPool = &tuft;
  level.pool->amountToPool = 2;
  for (int i = 0; i < 3; ++i) {
    level.fur_pieces.push_back(&create_object("Tuft" + std::to_string(i), &fur));
    // The cut list and level.fur_pieces hold the same three tufts in the same order, so a test can
    // match them by index.
    cut.cutlist.emplace_back(level.fur_pieces.back());
  }

  // Prop groups.
  for (int i = 0; i < 12; ++i) {
    GameObject& group = create_object("Props" + std::to_string(i));
    group.transform().set_position({540.0f, 600.0f + static_cast<float>(i), 0.0f});
    level.props.push_back(&group);
    level.states->stateProbs.emplace_back(&group);
  }

  // The screen.
  GameObject& canvas = create_object("Canvas");
  level.canvas = &canvas;
  canvas.add_component<UICanvas>();
  level.flow = &canvas.add_component<UIController>();
  level.flow->sceneManagement = &scene_management;
  auto emitter_object = &create_object("Sparkle", &canvas);
  level.flow->TransitionParticle = &emitter_object->add_component<ParticleEmitter>();
  level.done_marker = &ui_object("DonePos", canvas, {900, 300});
  level.flow->doneButtonPos = level.done_marker;
  // Built 20 px to the right of DonePos, so being at the marker is distinguishable from never
  // having moved.
  GameObject& done = ui_object("DoneButton", canvas, {920, 300});
  done.add_component<Image>();
  level.done = &done.add_component<Button>();
  // A test that presses this button has to enable it first.
  level.done->interactable = false;
  GameObject& money_bar = ui_object("MoneyBar", canvas, {900, 1850});
  level.flow->moneyText = &ui_object("MoneyText", money_bar, {900, 1850}).add_component<Text>();
  level.money->moneyLogo = &ui_object("MoneyLogo", money_bar, {800, 1850});
  GameObject& coin = ui_object("Coin", canvas, {0, 0}, {40, 40});
  coin.add_component<Image>();
  // Inactive for the same reason as the tuft: it is the pattern for flying coins, not a coin on
  // the screen.
  coin.set_active(false);
  level.money->moneyLogoPrefab = &coin;

  GameObject& strip = ui_object("Progress", canvas, {540, 1800});
  level.progress = &strip.add_component<ProgressController>();
  // Two separate pictures, so comparing an icon's picture pointer with them tells its state
  // whatever the textures contain.
  level.selected = std::make_shared<Picture>(std::make_shared<Texture>(2, 2));
  level.not_selected = std::make_shared<Picture>(std::make_shared<Texture>(2, 2));
  level.progress->selected = level.selected;
  level.progress->notSelected = level.not_selected;
  // The icons stand 90 px apart, at x 400, 490, 580 and 670, in the order of products.
  for (int i = 0; i < 4; ++i) {
    auto& icon =
        ui_object("Icon" + std::to_string(i), strip, {400.0f + 90.0f * static_cast<float>(i), 1800})
            .add_component<Image>();
    level.progress->products.emplace_back(&icon);
  }

  GameObject& panel = ui_object("BeforeAfter", *level.props[7], {540, 900});
  level.panel = &panel.add_component<BeforeAfter>();
  level.panel->before = &ui_object("BeforeImage", panel, {300, 900}).add_component<Image>();
  level.panel->after = &ui_object("AfterImage", panel, {780, 900}).add_component<Image>();

  GameObject& album = ui_object("Album", *level.props[10], {540, 900});
  level.album = &album.add_component<AlbumController>();
  level.album_placeholder = std::make_shared<Picture>(std::make_shared<Texture>(1, 1));
  for (int i = 0; i < 3; ++i) {
    auto& slot =
        ui_object("Slot" + std::to_string(i), album, {200.0f + 300.0f * static_cast<float>(i), 900})
            .add_component<Image>();
    // All three slots share one placeholder, so a slot that still points to it has not been given
    // a photo.
    slot.picture = level.album_placeholder;
    level.album->imageList.emplace_back(&slot);
  }

  GameObject& start = ui_object("StartButton", *level.props[8], {540, 400});
  start.add_component<Image>();
  start.add_component<Button>();
  GameObject& turner = ui_object("Turner", canvas, {540, 200});

  // Hints.
  level.hints->Button = &start;
  level.hints->hand = &ui_object("Hand", canvas, {100, 100});
  level.hints->handSprayPos = &ui_object("HandSprayPos", canvas, {700, 500});
  level.hints->acclistpos = &ui_object("AccListPos", canvas, {200, 700});
  level.hints->spraycolorbutton = &ui_object("ColorButton0", canvas, {150, 600});
  level.hints->nozzle_spot = &ui_object("RinseHintNozzle", canvas, {800, 1000});
  level.hints->foam_spot = &ui_object("RinseHintFoam", canvas, {540, 800});
  level.hints->infinty = &ui_object("Infinity", canvas, {540, 900});
  level.hints->handInfinity =
      &ui_object("HandInfinity", canvas, {540, 900}).add_component<SimpleAnimation>();
  level.hints->holdanim =
      &ui_object("HoldAnim", canvas, {540, 900}).add_component<SimpleAnimation>();
  level.hints->tutorialText = &ui_object("TutorialText", canvas, {540, 1500}).add_component<Text>();
  level.hints->accText = &ui_object("AccText", canvas, {540, 1400}).add_component<Text>();

  // The state machine's references.
  StateManager& sm = *level.states;
  sm.dogRig = &skinned;
  sm.swipeDetector = &swipe;
  sm.PhotoCamera = &photo_lens;
  sm.Turner = &turner;
  sm.Dog = &dog;
  sm.DogBody = &body;
  sm.progressController = level.progress;
  sm.DoneButton = level.done;
  sm.DogWithFur = &fur;
  sm.DogWithoutFur = &no_fur;
  sm.beforeAfter = level.panel;
  sm.thinkBallon = &ui_object("ThinkBalloon", canvas, {540, 1200});
  sm.MoneyBar = &money_bar;
  sm.audio = &fanfare;
  sm.eraser = &create_object("Eraser");
  sm.Cage = &create_object("Cage");
  sm.GuideLine = &create_object("GuideLine");
  // Calling an empty std::function would throw, so a test without objects of its own is skipped
  // here. Running last lets a test's objects use anything in level, and they still exist before
  // the level's first frame.
  if (build_extra) build_extra();
}

}  // namespace salon::test
