// The UI: canvas fitting, rectangle layout, pointer routing, clicks, selection, sliders and
// faders, driven through the real frame with injected pointer input.

#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/pointer_input.h"
#include "engine/ui/canvas_fit.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Every UI hook and invoked operation, tagged with the object's name and the frame.
std::vector<std::string> g_events;
// Number of the frame being run, set by UITest::frame() just before it starts. Frames run through
// run_frames() directly leave it as it was.
long g_frame = 0;

// Gives an operation argument its text form in the log: an int 7 becomes "7", a float goes through
// std::to_string and so carries six decimals, and an argument holding none of the three types
// reads as "-".
std::string arg_text(const OperationArg& arg) {
  if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&arg)) return std::to_string(*f);
  if (auto* s = std::get_if<std::string>(&arg)) return *s;
  return "-";
}

// Logs hooks as "<frame> <object name> <what>", for example "3 Start up". Tests compare these
// strings exactly and in order, so a change to the format or to an object's name breaks them.
class Recorder : public ComponentOf<Recorder> {
 public:
  void OnPointerDown() override { note("down"); }
  void OnPointerUp() override { note("up"); }
  void OnUpdateSelected() override { note("selected"); }
  // Returns true just for "Ping", the operation that the tests' bindings name. The argument goes
  // into the log, so a click bound with 7 shows up as "Ping 7".
  bool invoke(std::string_view operation, const OperationArg& arg) override {
    if (operation != "Ping") return false;
    note("Ping " + arg_text(arg));
    return true;
  }
  void note(const std::string& what) {
    g_events.push_back(std::to_string(g_frame) + " " + game_object().name() + " " + what);
  }
};

// Reads the world's view of the pointer in the frame hooks, after the UI phase.
class WorldPointer : public ComponentOf<WorldPointer> {
 public:
  // Because this runs after the UI has handled the pointer, its entry comes after the button's own
  // "down" and "selected" entries of the same frame.
  void Update() override {
    if (input::pointer_pressed()) g_events.push_back(std::to_string(g_frame) + " world pressed");
  }
};

// A marked handler on an object without a control.
class Knob : public ComponentOf<Knob>, public PointerHandler {
 public:
  // Unlike Recorder, this logs no frame number, so the expected text is "Knob knob down" whatever
  // the frame.
  void OnPointerDown() override { g_events.push_back(game_object().name() + " knob down"); }
};

class UITest : public test::EngineTest {
 protected:
  // The log and the frame number are globals that outlive a test, so both are reset here.
  // Otherwise a test would see the entries of the one run before it in the same process.
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
    g_frame = 0;
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }

  // Runs one frame with g_frame set to its number beforehand, since the hooks read it while the
  // frame runs. The clock still holds the count of finished frames at that point, hence the + 1:
  // the first frame after start_scene is logged as 1.
  void frame() {
    g_frame = engine->clock().frame_count() + 1;
    run_frames(1);
  }
  // Pointer events at reference-canvas points, each followed by one frame.
  void press(glm::vec2 world) {
    // The point is converted with the canvas fit in force now, so a test can use the same canvas
    // coordinates after a change of screen size.
    pointer().press(ui_world_to_screen(world));
    frame();
  }
  void move(glm::vec2 world) {
    pointer().move(ui_world_to_screen(world));
    frame();
  }
  void release(glm::vec2 world) {
    pointer().release(ui_world_to_screen(world));
    frame();
  }
  // Takes two frames, one for the press and one for the release. A click is therefore logged with
  // the second frame's number: a tap that opens a test gives "2 ... Ping 7".
  void tap(glm::vec2 world) {
    press(world);
    release(world);
  }

  // Makes a root named "Canvas" that also logs presses seen by the world. Call it inside
  // start_scene, or later to add a second panel.
  static GameObject& canvas() {
    GameObject& root = create_object("Canvas");
    root.add_component<UICanvas>();
    root.add_component<WorldPointer>();
    return root;
  }
  // Where the bottom-left corner of an object's rectangle will be laid out, in canvas units,
  // for elements made by element() (anchored at their parent's bottom-left corner).
  static glm::vec2 laid_out_min(const GameObject* o) {
    // The recursion ends at the canvas, whose corner is the origin. An object without a
    // RectElement adds nothing and passes its parent's corner on. For a 600 x 600 panel centred at
    // (540, 960), the pivot offset of 300 gives a corner at (240, 660).
    if (!o || o->get_component<UICanvas>()) return {0, 0};
    const glm::vec2 above = laid_out_min(o->transform().parent());
    const auto* rect = o->get_component<RectElement>();
    if (!rect) return above;
    return above + rect->anchored_position - rect->pivot * rect->size;
  }
  // An element with an image, centred at `center` in canvas units.
  static GameObject& element(const std::string& name, GameObject& parent, glm::vec2 center,
                             glm::vec2 size = {200, 100}) {
    GameObject& o = create_object(name, &parent);
    auto& rect = o.add_component<RectElement>();
    // With both anchors on one point the rectangle does not stretch, so `size` is its real size
    // and `anchored_position` counts from the parent's corner. A child wanted at (540, 900) in a
    // panel whose corner is (240, 660) gets (300, 240). The parent must already have its final
    // place and size when this runs.
    rect.anchor_min = rect.anchor_max = {0, 0};
    rect.size = size;
    rect.anchored_position = center - laid_out_min(&parent);
    o.add_component<Image>();
    return o;
  }
  // Makes a 200 x 100 button whose click calls "Ping" with 7 on a Recorder on the same object. The
  // hooks and the click thus land in one log under the button's name, and their order can be
  // checked.
  static Button& button(const std::string& name, GameObject& parent, glm::vec2 center) {
    GameObject& o = element(name, parent, center);
    auto& b = o.add_component<Button>();
    auto& rec = o.add_component<Recorder>();
    b.on_click.push_back({Ref<Component>(rec), "Ping", OperationArg(7)});
    return b;
  }
  // Keeps the log's order and matches the needle anywhere in an entry, so pick object names that
  // do not occur inside other entries.
  static std::vector<std::string> events_with(const std::string& needle) {
    std::vector<std::string> out;
    for (const auto& e : g_events)
      if (e.find(needle) != std::string::npos) out.push_back(e);
    return out;
  }
};

using Events = std::vector<std::string>;

// ---- Canvas fitting and layout --------------------------------------------------------------

TEST(CanvasFit, ScalesUniformlyAndCentresOnAnyScreen) {
  // The expected scale is the smaller of width / 1080 and height / 1920, and the space left over
  // is split evenly. For 1920 x 1080 that is min(1.78, 0.5625) = 0.5625. The canvas is then 607.5
  // pixels wide, leaving (1920 - 607.5) / 2 = 656.25 on the left.
  struct Case {
    glm::ivec2 screen;
    float scale;
    glm::vec2 bottom_left;  // screen pixels of world (0, 0)
  };
  const Case cases[] = {
      {{1080, 1920}, 1.0f, {0, 0}},
      {{720, 1280}, 2.0f / 3.0f, {0, 0}},
      {{1080, 2400}, 1.0f, {0, 240}},  // taller phone: bands above and below
      {{1920, 1080}, 0.5625f, {656.25f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    const auto fit = engine::CanvasFit::for_screen(c.screen);
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    EXPECT_NEAR(fit.to_screen({0, 0}).x, c.bottom_left.x, 1e-3);
    EXPECT_NEAR(fit.to_screen({0, 0}).y, c.bottom_left.y, 1e-3);
    const glm::vec2 centre = fit.to_screen(kUIReferenceSize * 0.5f);
    EXPECT_NEAR(centre.x, c.screen.x * 0.5f, 1e-3);
    EXPECT_NEAR(centre.y, c.screen.y * 0.5f, 1e-3);
    // A round trip through both mappings catches a to_world that forgets the band offset or
    // divides by the wrong scale.
    const glm::vec2 back = fit.to_world(fit.to_screen({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
  }
}

TEST_F(UITest, TheSameElementMapsToProportionalScreenRects) {
  start_scene([] {
    GameObject& root = canvas();
    element("Panel", root, {540, 300}, {400, 120});
  });
  frame();
  GameObject& panel = *find_object("Panel");
  const UIRect big = *ui_screen_rect(panel);
  // The panel is 400 x 120 around (540, 300), so it spans 540 ± 200 by 300 ± 60. Here screen
  // pixels equal canvas units, as the scale is 1 on this screen.
  EXPECT_EQ(big.min, glm::vec2(340, 240));
  EXPECT_EQ(big.max, glm::vec2(740, 360));

  pointer().set_screen_size({720, 1280});
  frame();
  const UIRect small = *ui_screen_rect(panel);
  EXPECT_NEAR(small.min.x, 340 * 2.0f / 3.0f, 1e-3);
  EXPECT_NEAR(small.min.y, 240 * 2.0f / 3.0f, 1e-3);
  EXPECT_NEAR(small.max.x, 740 * 2.0f / 3.0f, 1e-3);
  EXPECT_NEAR(small.max.y, 360 * 2.0f / 3.0f, 1e-3);
  EXPECT_EQ(ui_world_rect(panel)->min, glm::vec2(340, 240)) << "world layout is screen-independent";

  // The pointer maps the same way: a press at the small screen's centre of the panel hits it.
  EXPECT_EQ(ui_hit(small.center()), &panel);
  // Two pixels past the right edge must miss, which shows that hits are tested against the scaled
  // rectangle and not the one for the larger screen.
  EXPECT_EQ(ui_hit({small.max.x + 2, small.center().y}), nullptr);
}

// Covers the three ways to place a rectangle: pinned to a corner, stretched between two anchors,
// and pinned to a fraction of the parent. All expected numbers follow from the 1080 x 1920 canvas.
TEST_F(UITest, AnchorsPivotsAndStretchPlaceRectanglesInTheirParents) {
  start_scene([] {
    GameObject& root = canvas();
    // Top-right corner, 20 in and 30 down, pivot on its own top-right corner.
    GameObject& bar = create_object("MoneyBar", &root);
    auto& r = bar.add_component<RectElement>();
    r.anchor_min = r.anchor_max = {1, 1};
    r.pivot = {1, 1};
    r.size = {300, 100};
    r.anchored_position = {-20, -30};
    // Fills the bar, 10 in on every side.
    GameObject& fill = create_object("Fill", &bar);
    auto& f = fill.add_component<RectElement>();
    f.anchor_min = {0, 0};
    f.anchor_max = {1, 1};
    // When the anchors span the parent, `size` is added to that span instead of being the size
    // itself: 300 - 20 = 280 wide and 100 - 20 = 80 high, with the 10 units on each side coming
    // from the centred pivot.
    f.size = {-20, -20};
    // Centred in the bar's left half, under a plain grouping object.
    GameObject& group = create_object("Group", &bar);
    GameObject& icon = create_object("Icon", &group);
    auto& i = icon.add_component<RectElement>();
    i.anchor_min = i.anchor_max = {0.25f, 0.5f};
    i.size = {40, 40};
  });
  frame();
  const UIRect bar = *ui_world_rect(*find_object("MoneyBar"));
  // The anchor is the canvas corner (1080, 1920). The offset (-20, -30) puts the pivot at (1060,
  // 1890), and as the pivot is the top-right corner, the rectangle reaches 300 left and 100 down
  // from there. The transform's position is the pivot point, not the centre.
  EXPECT_EQ(bar.min, glm::vec2(760, 1790));
  EXPECT_EQ(bar.max, glm::vec2(1060, 1890));
  EXPECT_EQ(find_object("MoneyBar")->transform().position(), glm::vec3(1060, 1890, 0));
  const UIRect fill = *ui_world_rect(*find_object("Fill"));
  EXPECT_EQ(fill.min, glm::vec2(770, 1800));
  EXPECT_EQ(fill.max, glm::vec2(1050, 1880));
  EXPECT_EQ(find_object("Fill")->get_component<RectElement>()->rect_size(), glm::vec2(280, 80));
  // Group has no rectangle, so Icon is anchored in MoneyBar's: 760 + 0.25 * 300 = 835 and 1790 +
  // 0.5 * 100 = 1840.
  EXPECT_EQ(ui_world_rect(*find_object("Icon"))->center(), glm::vec2(835, 1840));
}

TEST_F(UITest, PlacementsAreReadyForStartedHooks) {
  // Starts at a value that no layout gives, so the test also fails if Start never runs.
  glm::vec3 seen_at_start{-1};
  class Probe : public ComponentOf<Probe> {
   public:
    glm::vec3* out = nullptr;
    void Start() override { *out = transform().position(); }
  };
  start_scene([&] {
    GameObject& root = canvas();
    GameObject& b = element("Done", root, {900, 200});
    // `out` is filled in after add_component returns, which works because Start is called later
    // than that. Start writes through the pointer without a check.
    b.add_component<Probe>().out = &seen_at_start;
  });
  frame();
  EXPECT_EQ(seen_at_start, glm::vec3(900, 200, 0));
}

// Layout computes positions from RectElement, while a tween moves the transform. A layout pass in
// the middle must take over the moved position instead of restoring the place the button was made
// at.
TEST_F(UITest, ALayoutPassDuringATweenDoesNotSnapTheButtonBack) {
  start_scene([] {
    GameObject& root = canvas();
    button("DoneButton", root, {900, 200});
  });
  GameObject& done = *find_object("DoneButton");
  tween::move_x(done, 920, 1.0f).set_ease(tween::Ease::Linear);  // the park: ready x + 20
  run_frames(30);
  // Thirty frames of 1/60 s are half of the one-second linear tween from 900 to 920, so x should
  // be near 910. The range leaves room for a frame more or less.
  const float halfway = done.transform().position().x;
  ASSERT_GT(halfway, 905);
  ASSERT_LT(halfway, 915);
  pointer().set_screen_size({720, 1280});  // the next frame lays out again
  frame();
  EXPECT_GT(done.transform().position().x, halfway) << "kept its place and went on";
  // With the 31 frames already run this makes 71, past the 60 that the tween needs, so it has
  // ended before the second layout is forced.
  run_frames(40);
  EXPECT_FLOAT_EQ(done.transform().position().x, 920);
  pointer().set_screen_size({1080, 1920});
  run_frames(2);
  EXPECT_FLOAT_EQ(done.transform().position().x, 920) << "the parked place stays put";
  // The button is anchored at the canvas origin, so its offset equals its position. A value of 920
  // shows that the move reached the element's own data and later layouts will reproduce it.
  EXPECT_FLOAT_EQ(done.get_component<RectElement>()->anchored_position.x, 920);
}

// ---- Pointer routing and clicks --------------------------------------------------------------

TEST_F(UITest, AClickFiresOnReleaseOverTheButtonThatGotTheDown) {
  int listened = 0;
  start_scene([&] {
    GameObject& root = canvas();
    button("Start", root, {540, 960}).add_listener([&] { ++listened; });
  });
  press({540, 960});
  EXPECT_EQ(g_events, (Events{"1 Start down", "1 Start selected", "1 world pressed"}))
      << "the UI does not consume the press: the world sees it too, after the UI phase";
  // The button covers x 440..640 and y 910..1010, so the finger has moved but is still inside.
  move({600, 990});  // still over the button
  EXPECT_EQ(listened, 0);
  release({600, 990});
  EXPECT_EQ(events_with("Start "), (Events{"1 Start down", "1 Start selected", "2 Start selected",
                                           "3 Start up", "3 Start Ping 7", "3 Start selected"}));
  EXPECT_EQ(listened, 1);
}

TEST_F(UITest, ClicksNeedTheSameInteractableButtonAtRelease) {
  struct Case {
    const char* name;
    glm::vec2 release_at;
    bool interactable_at_release;
    bool clicked;
  };
  const Case cases[] = {
      {"release over it", {540, 960}, true, true},
      {"slide off, lift elsewhere", {540, 500}, true, false},
      {"slide onto another button", {540, 1300}, true, false},
      {"made non-interactable between down and up", {540, 960}, false, false},
  };
  // The scene is built once and used for every case, so the pointer into it stays valid through
  // the loop. Each pass clears the log and makes the button interactable again before pressing.
  Button* a = nullptr;
  start_scene([&] {
    GameObject& root = canvas();
    a = &button("A", root, {540, 960});
    button("B", root, {540, 1300});
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    a->interactable = true;
    press({540, 960});
    move(c.release_at);
    // Changed after the move and before the release, so the press starts on a usable button and
    // just the state at release can stop the click.
    a->interactable = c.interactable_at_release;
    release(c.release_at);
    EXPECT_EQ(events_with("A up").size(), 1u) << "the up goes to the pressed button anyway";
    EXPECT_EQ(events_with("Ping").size(), c.clicked ? 1u : 0u);
    EXPECT_TRUE(events_with("B").empty());
  }
}

TEST_F(UITest, ThePressHookSeesEveryInteractableButtonPressedButNothingElse) {
  std::vector<std::string> pressed;
  Button* a = nullptr;
  GameObject* root = nullptr;
  start_scene([&] {
    root = &canvas();
    a = &button("A", *root, {540, 960});
    element("Plain", *root, {540, 300});
  });
  set_button_press_hook([&](Button& b) {
    // Each entry also holds the last log line at the moment of the call. With an empty log it is
    // plain "A"; had the button's down hook run first, it would read "A after 1 A down".
    pressed.push_back(b.game_object().name() +
                      (g_events.empty() ? "" : " after " + g_events.back()));
  });
  g_events.clear();
  press({540, 960});
  EXPECT_EQ(pressed, (std::vector<std::string>{"A"})) << "before the button's own down hook";
  move({540, 500});
  release({540, 500});  // slid off: no click, but the press was heard
  EXPECT_EQ(pressed.size(), 1u);

  tap({540, 300});
  EXPECT_EQ(pressed.size(), 1u) << "an element without a button";
  a->interactable = false;
  tap({540, 960});
  EXPECT_EQ(pressed.size(), 1u) << "a button that cannot be used";

  // A button made after the hook was set (on a panel of its own) is covered too.
  Button& later = button("Later", canvas(), {540, 1500});
  // Gives the new panel and button a frame in the running scene before they are pressed.
  frame();
  tap({540, 1500});
  ASSERT_EQ(pressed.size(), 2u);
  // The log is no longer empty by now, so this entry has an " after ..." tail and just the name is
  // compared.
  EXPECT_EQ(pressed[1].substr(0, 5), "Later");
  EXPECT_EQ(events_with("Later Ping").size(), 1u) << "the click itself still happens";
  (void)later;

  // The hook refers to the local `pressed`, so it must not be called once this test has returned.
  set_button_press_hook({});
  a->interactable = true;
  tap({540, 960});
  EXPECT_EQ(pressed.size(), 2u) << "an empty hook removes it";
}

// Under spans x 440..640 and Over 460..660, so (540, 960) lies in both, and in the label made
// last. The label would win by order, but it is no raycast target.
TEST_F(UITest, TopmostHitWinsAndHiddenOrDisabledElementsAreNotHit) {
  start_scene([] {
    GameObject& root = canvas();
    button("Under", root, {540, 960});
    button("Over", root, {560, 960});  // later sibling: drawn on top
    GameObject& label = element("Label", root, {540, 960}, {50, 50});
    label.get_component<Image>()->raycast_target = false;  // lets presses through
  });
  GameObject& over = *find_object("Over");
  const glm::vec2 both = ui_world_to_screen({540, 960});
  EXPECT_EQ(ui_hit(both), &over);
  tap({540, 960});
  EXPECT_EQ(events_with("Ping"), (Events{"2 Over Ping 7"}));

  // ui_hit gives the new answer with no frame run in between, so hiding an object takes effect at
  // once. The same holds for switching off its image, even though the object itself stays active.
  over.set_active(false);
  EXPECT_EQ(ui_hit(both)->name(), "Under");
  over.set_active(true);
  over.get_component<Image>()->set_enabled(false);
  EXPECT_EQ(ui_hit(both)->name(), "Under");
  g_events.clear();
  tap({540, 960});
  // The ui_hit calls above run no frames, so the second tap uses frames 3 and 4.
  EXPECT_EQ(events_with("Ping"), (Events{"4 Under Ping 7"}));
}

TEST_F(UITest, DownsBubbleToTheNearestObjectThatTakesThePointer) {
  start_scene([] {
    GameObject& root = canvas();
    Button& b = button("Turn", root, {300, 300});
    // An icon on the button, drawn over it: a hit on it is a hit on the button.
    element("Icon", b.game_object(), {300, 300}, {60, 60}).add_component<Recorder>();
    // A marked handler two levels above a plain image.
    GameObject& knob = create_object("Knob", &root);
    knob.add_component<Knob>();
    GameObject& mid = create_object("Mid", &knob);
    mid.add_component<Recorder>();  // neither a control nor marked: skipped
    element("Face", mid, {800, 800});
  });
  // The hit test reports the topmost image, not the object that will get the event. The log below
  // then shows the step from Icon up to its parent Turn: the Recorder on Icon stays silent.
  ASSERT_EQ(ui_hit(ui_world_to_screen({300, 300})), find_object("Icon"));
  tap({300, 300});
  EXPECT_EQ(g_events, (Events{"1 Turn down", "1 Turn selected", "1 world pressed", "2 Turn up",
                              "2 Turn Ping 7", "2 Turn selected"}));
  g_events.clear();
  tap({800, 800});
  // Mid also has a Recorder and is nearer to Face than Knob is, yet logs nothing. Having pointer
  // hooks is not enough to receive events.
  EXPECT_EQ(g_events, (Events{"Knob knob down", "3 world pressed"}));
}

// Reads, in the physics steps, whether the press is the UI's.
class StepProbe : public ComponentOf<StepProbe> {
 public:
  void FixedUpdate() override {
    // Steps with no press leave `seen` alone, so it keeps the answer from the last step that ran
    // during one.
    if (input::pointer_pressed() || input::pointer_held()) seen = ui_press_on_control();
  }
  // Static, so that the test can set and read it without finding the component. It keeps its value
  // between presses and must be preset before each.
  static inline bool seen = false;
};

// A fixed step can run before the UI has delivered the press's events, so ownership must be known
// from the hit alone. It depends on whether the target can be used: a non-interactable button
// leaves the press to the world.
TEST_F(UITest, APressOnAnInteractableControlOrHandlerBelongsToTheUiFromItsFirstStep) {
  start_scene([] {
    GameObject& root = canvas();
    root.add_component<StepProbe>();
    button("Live", root, {200, 300});
    button("Parked", root, {500, 300}).interactable = false;
    element("Plain", root, {800, 300});  // an image and nothing that takes the pointer
    GameObject& knob = element("KnobFace", root, {200, 800});
    knob.add_component<Knob>();
  });
  struct Case {
    glm::vec2 at;
    bool ui;
  };
  const Case cases[] = {{{200, 300}, true},
                        {{500, 300}, false},
                        {{800, 300}, false},
                        {{200, 800}, true},
                        {{700, 1500}, false}};
  run_frames(3);  // the probe has started
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    // Preset to the wrong answer, so a case fails if no physics step read the press, rather than
    // passing on a leftover value.
    StepProbe::seen = !c.ui;
    press(c.at);
    frame();  // a frame of 1/60 s does not always hold a 0.02 s physics step
    EXPECT_EQ(StepProbe::seen, c.ui) << "in the physics steps, before the UI events";
    EXPECT_EQ(ui_press_on_control(), c.ui);
    move({700, 1500});  // sliding off keeps the press's owner
    EXPECT_EQ(ui_press_on_control(), c.ui);
    // Ends this press on empty canvas, so that the next case starts a new one with its own owner.
    release({700, 1500});
  }
}

TEST_F(UITest, AnUpIsDroppedWhenThePressedElementIsHiddenByThen) {
  start_scene([] {
    GameObject& root = canvas();
    button("Turn", root, {300, 300});
  });
  press({300, 300});
  // The button is inactive for the whole release frame. It is then shown again for one more frame,
  // to prove that the up was dropped and not held back until it could be delivered.
  find_object("Turn")->set_active(false);
  release({300, 300});
  find_object("Turn")->set_active(true);
  frame();
  EXPECT_EQ(events_with("Turn"), (Events{"1 Turn down", "1 Turn selected"}))
      << "no up, and hiding it dropped the selection";
}

// A binding names a component, so the copy's must point at the copy's own Recorder: the log has to
// say "Copy", not "Original". A code listener belongs to the button it was added to and must stay
// at zero calls.
TEST_F(UITest, CopiedButtonsKeepBindingsIntoTheCopyButNotCodeListeners) {
  int listened = 0;
  start_scene([&] {
    GameObject& root = canvas();
    button("Original", root, {300, 300}).add_listener([&] { ++listened; });
  });
  GameObject& copy = instantiate(*find_object("Original"), *find_object("Canvas"));
  copy.set_name("Copy");
  // The copy is moved through its transform, not its RectElement, to a place clear of the original
  // at y 250..350. The tap reaching it shows that such a move is kept.
  copy.transform().set_position({300, 600, 0});
  tap({300, 600});
  EXPECT_EQ(events_with("Ping"), (Events{"2 Copy Ping 7"}));
  EXPECT_EQ(listened, 0);
}

// ---- Selection -------------------------------------------------------------------------------

TEST_F(UITest, APressSelectsAControlAndTheSelectedFrameFollowsThePointerEvents) {
  start_scene([] {
    GameObject& root = canvas();
    button("TurnLeft", root, {200, 300});
    button("Locked", root, {800, 300}).interactable = false;
  });
  press({200, 300});
  EXPECT_EQ(ui_selected(), find_object("TurnLeft"));
  EXPECT_TRUE(find_object("TurnLeft")->get_component<Button>()->is_selected());
  EXPECT_EQ(g_events, (Events{"1 TurnLeft down", "1 TurnLeft selected", "1 world pressed"}))
      << "selected in the press frame, after the down";
  // Two idle frames with the finger down show that the selected hook runs in each frame, not just
  // on pointer events. They are frames 2 and 3, which puts the release in frame 4.
  frame();
  frame();
  release({200, 300});
  EXPECT_EQ(
      events_with("TurnLeft"),
      (Events{"1 TurnLeft down", "1 TurnLeft selected", "2 TurnLeft selected",
              "3 TurnLeft selected", "4 TurnLeft up", "4 TurnLeft Ping 7", "4 TurnLeft selected"}))
      << "ups and clicks come before the selected frame";

  // A non-interactable control gets the down but not the selection, and clears it.
  g_events.clear();
  press({800, 300});
  EXPECT_EQ(ui_selected(), nullptr);
  EXPECT_EQ(events_with("Locked"), (Events{"5 Locked down"}));
  EXPECT_TRUE(events_with("selected").empty());
  release({800, 300});

  // A press on empty canvas clears the selection too.
  press({200, 300});
  release({200, 300});
  // Selection outlasts the release. This must hold first, or the next check would pass with
  // nothing to clear.
  ASSERT_EQ(ui_selected(), find_object("TurnLeft"));
  press({540, 1500});
  EXPECT_EQ(ui_selected(), nullptr);
  release({540, 1500});
}

TEST_F(UITest, AHiddenSelectedControlIsDeselected) {
  start_scene([] {
    GameObject& root = canvas();
    button("TurnLeft", root, {200, 300});
  });
  tap({200, 300});
  ASSERT_EQ(ui_selected(), find_object("TurnLeft"));
  find_object("TurnLeft")->set_active(false);
  frame();
  EXPECT_EQ(ui_selected(), nullptr);
  // Cleared after the hiding, so the last check sees just the frame in which the button is back.
  // An empty log then means that showing it did not restore the selection.
  g_events.clear();
  find_object("TurnLeft")->set_active(true);
  frame();
  EXPECT_EQ(ui_selected(), nullptr);
  EXPECT_TRUE(g_events.empty());
}

// The pressed look depends on the finger's present place as well as on the press: sliding off
// removes it, and coming back during the same press restores it.
TEST_F(UITest, ThePressedTintShowsOnlyWhileHeldOverTheButton) {
  start_scene([] {
    GameObject& root = canvas();
    button("B", root, {540, 960});
  });
  Button& b = *find_object("B")->get_component<Button>();
  EXPECT_EQ(b.current_tint(), b.normal_tint);
  press({540, 960});
  EXPECT_TRUE(b.is_pressed());
  EXPECT_EQ(b.current_tint(), b.pressed_tint);
  move({540, 400});
  EXPECT_FALSE(b.is_pressed());
  move({540, 960});
  EXPECT_TRUE(b.is_pressed());
  release({540, 960});
  EXPECT_FALSE(b.is_pressed());
  b.interactable = false;
  // No frame has run since `interactable` changed, so the tint has to be worked out from the
  // current state when asked for.
  EXPECT_EQ(b.current_tint(), b.disabled_tint);
}

// ---- Sliders, scrollbars, faders --------------------------------------------------------------

TEST_F(UITest, DraggingASliderSetsItsValueAndFiresValueChanges) {
  std::vector<float> heard;
  start_scene([&] {
    GameObject& root = canvas();
    GameObject& track = element("Turntable", root, {540, 400}, {400, 60});  // x 340..740
    auto& slider = track.add_component<Slider>();
    slider.min_value = -2;
    slider.max_value = 2;
    auto& rec = track.add_component<Recorder>();  // reads the value; receives the up
    slider.on_value_changed.push_back({Ref<Component>(rec), "Ping", {}, true});
    slider.add_listener([&](float v) { heard.push_back(v); });
    GameObject& handle = element("Handle", track, {540, 400}, {40, 80});
    slider.handle = handle;
    slider.fill = *element("Fill", track, {540, 400}, {400, 60}).get_component<Image>();
  });
  Slider& slider = *find_object("Turntable")->get_component<Slider>();
  press({440, 400});  // a quarter along
  EXPECT_FLOAT_EQ(slider.value, -1);
  move({740, 420});
  EXPECT_FLOAT_EQ(slider.value, 2);
  move({2000, 420});  // beyond the end: clamped, no change to report
  move({640, 9999});  // the drag keeps the slider wherever the finger goes
  EXPECT_FLOAT_EQ(slider.value, 1);
  release({640, 9999});
  // Four pointer positions give three reports: x = 2000 is clamped to the end, where the value is
  // already 2.
  EXPECT_EQ(heard, (std::vector<float>{-1, 2, 1}));
  EXPECT_EQ(events_with("Ping").size(), 3u);
  EXPECT_EQ(events_with("Turntable up").size(), 1u);
  run_frames(5);
  EXPECT_FLOAT_EQ(slider.value, 1) << "no spring-back";
  EXPECT_FLOAT_EQ(find_object("Handle")->transform().position().x, 640);
  // The fill is the place within the range, not the value: (1 - (-2)) / 4 = 0.75. The handle's
  // centre sits at 340 + 0.75 * 400 = 640.
  EXPECT_FLOAT_EQ(find_object("Fill")->get_component<Image>()->fill_amount, 0.75f);
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(UITest, ANonInteractableSliderIgnoresDrags) {
  start_scene([] {
    GameObject& root = canvas();
    auto& s = element("S", root, {540, 400}, {400, 60}).add_component<Slider>();
    s.interactable = false;
    s.value = 0.5f;
  });
  press({340, 400});
  release({340, 400});
  EXPECT_FLOAT_EQ(find_object("S")->get_component<Slider>()->value, 0.5f);
}

// The handle takes 0.2 of the 500-unit track, so it is 100 wide and its centre can travel from 340
// to 740. The value is (x - 340) / 400, unlike a slider, which uses the whole track.
TEST_F(UITest, AScrollbarMapsItsHandleWithinTheTrack) {
  start_scene([] {
    GameObject& root = canvas();
    GameObject& track = element("Colors", root, {540, 400}, {500, 60});  // x 290..790
    auto& bar = track.add_component<Scrollbar>();
    bar.size = 0.2f;
    bar.handle = element("Handle", track, {540, 400}, {100, 60});
  });
  Scrollbar& bar = *find_object("Colors")->get_component<Scrollbar>();
  press({340, 400});  // the handle's centre at the track's start: value 0
  EXPECT_FLOAT_EQ(bar.value, 0);
  move({540, 400});
  EXPECT_FLOAT_EQ(bar.value, 0.5f);
  // This is 50 units past the last place the handle's centre can reach, so the value is clamped to
  // 1 and the handle stops at 740.
  move({790, 400});
  EXPECT_FLOAT_EQ(bar.value, 1);
  release({790, 400});
  EXPECT_FLOAT_EQ(find_object("Handle")->transform().position().x, 740);
}

// An object's alpha is the product of the enabled faders on it and its ancestors: Panel has 0.5 *
// 0.4 = 0.2. Icon's disabled fader counts as 1, not 0, so it keeps the 0.2. Other has no fader and
// takes the canvas's 0.5.
TEST_F(UITest, NestedFadersMultiply) {
  start_scene([] {
    GameObject& root = canvas();
    root.add_component<GroupFader>().alpha = 0.5f;
    GameObject& panel = element("Panel", root, {540, 960});
    panel.add_component<GroupFader>().alpha = 0.4f;
    GameObject& icon = element("Icon", panel, {540, 960});
    auto& off = icon.add_component<GroupFader>();
    off.alpha = 0.0f;
    off.set_enabled(false);  // a disabled fader does nothing
    element("Other", root, {100, 100});
  });
  frame();
  EXPECT_FLOAT_EQ(ui_alpha(*find_object("Canvas")), 0.5f);
  EXPECT_FLOAT_EQ(ui_alpha(*find_object("Panel")), 0.2f);
  EXPECT_FLOAT_EQ(ui_alpha(*find_object("Icon")), 0.2f);
  EXPECT_FLOAT_EQ(ui_alpha(*find_object("Other")), 0.5f);
}

TEST_F(UITest, TheDrawListFollowsTheTreeWithTintsAndFaderAlpha) {
  start_scene([] {
    GameObject& root = canvas();
    GameObject& panel = element("Panel", root, {540, 960}, {600, 600});
    panel.add_component<GroupFader>().alpha = 0.5f;
    panel.get_component<Image>()->color = {1, 0.5f, 0.25f, 0.8f};
    Button& b = button("Buy", panel, {540, 900});
    b.interactable = false;
    GameObject& label = create_object("Label", &b.game_object());
    label.add_component<RectElement>().size = {100, 40};
    label.add_component<Text>().text = "MAX";
    GameObject& bar = element("Bar", panel, {540, 1100});
    bar.get_component<Image>()->fill_amount = 0.25f;
    element("Hidden", panel, {540, 1000}).set_active(false);
    element("Gone", panel, {540, 1000}).add_component<GroupFader>().alpha = 0.0f;
    element("Last", root, {100, 100});
  });
  // The list is built in two steps, as plain data: the tree is gathered into nodes, then the nodes
  // become draw commands. The commands point back to their objects, so the scene must stay alive
  // while they are read.
  std::vector<engine::UINode> nodes;
  engine::collect_ui_nodes(nodes);
  std::vector<engine::UIDrawCommand> list;
  engine::build_ui_draw_list(nodes, list);
  std::vector<std::string> order;
  for (const auto& cmd : list) order.push_back(cmd.object->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Panel", "Buy", "Label", "Bar", "Last"}))
      << "parents first, later siblings on top; hidden and invisible ones left out";

  // Panel's fader multiplies just the alpha, 0.8 * 0.5 = 0.4, and leaves red, green and blue
  // alone. It also reaches the children, as the 0.5 on Buy and Label shows.
  EXPECT_EQ(list[0].color, glm::vec4(1, 0.5f, 0.25f, 0.4f));
  const Button& buy = *find_object("Buy")->get_component<Button>();
  EXPECT_EQ(list[1].color, buy.disabled_tint * glm::vec4(1, 1, 1, 0.5f));
  EXPECT_NE(list[2].text, nullptr);
  EXPECT_FLOAT_EQ(list[2].color.w, 0.5f) << "labels keep their colour, faded";
  // Corners are relative to the pivot, which is Bar's centre: its 200 units run from -100 to 100.
  // A fill of 0.25 keeps the left 50 of them, so the right edge moves to -50. The model matrix
  // keeps the full bar's position and is not shifted by the fill.
  EXPECT_EQ(list[3].local_min, glm::vec2(-100, -50));
  EXPECT_EQ(list[3].local_max, glm::vec2(-50, 50)) << "a quarter of the width";
  EXPECT_EQ(glm::vec3(list[3].model[3]), glm::vec3(540, 1100, 0));
}

}  // namespace
}  // namespace salon
