// The object lifecycle and the order of a frame, as components see them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/world.h"
#include "platform/physics.h"
#include "platform/renderers.h"
#include "platform/scene_list.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// One log is shared by all recorders, so entries from different objects can be compared by
// position. It also outlives the components, which is why destroyed hooks can be checked after
// their object has gone.
std::vector<std::string> g_log;

// Writes each hook it receives to g_log as "label:event", with "@clock" added for the two
// per-frame hooks. Tests then check counts and order by matching prefixes of these entries.
class Recorder : public ComponentOf<Recorder> {
 public:
  std::string label = "r";
  // Stays at -1 until Start() stores the clock, so a value of 0 proves that the hook ran at clock
  // 0.
  float start_clock = -1;
  void Awake() override { g_log.push_back(label + ":awake"); }
  void Start() override {
    start_clock = time::now();
    g_log.push_back(label + ":start");
    // A call with no delay still does not run here: it comes back by name through invoke() later
    // in the frame, after the frame hooks.
    call_later(*this, "Ping", 0.0f);
  }
  void FixedUpdate() override { g_log.push_back(label + ":fixed@" + std::to_string(time::now())); }
  void Update() override { g_log.push_back(label + ":update@" + std::to_string(time::now())); }
  void OnDestroy() override { g_log.push_back(label + ":destroyed"); }
  bool invoke(std::string_view op, const OperationArg&) override {
    // Returning false tells the caller that this component has no such operation.
    if (op != "Ping") return false;
    g_log.push_back(label + ":ping");
    return true;
  }
};

class Tagged : public ComponentOf<Tagged> {
 public:
  std::string label = "t";
};

class LifecycleTest : public test::EngineTest {
 protected:
  void SetUp() override {
    // The log is global and would otherwise carry entries over from the test before.
    g_log.clear();
    EngineTest::SetUp();
  }
  int count(const std::string& entry) const {
    int n = 0;
    for (auto& e : g_log) n += e.rfind(entry, 0) == 0;
    return n;
  }
  // Gives the position of the first entry that begins with the prefix, or -1 when there is none.
  int index_of(const std::string& prefix) const {
    for (std::size_t i = 0; i < g_log.size(); ++i)
      if (g_log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(LifecycleTest, CreatedHooksRunAfterTheWholeSceneIsBuiltAndStartsWaitForTheFirstFrame) {
  Recorder* recorder = nullptr;
  start_scene([&] {
    auto& o = create_object("A");
    recorder = &o.add_component<Recorder>();
    recorder->label = "a";  // set after add: the created hook must see the scene's value
    EXPECT_TRUE(g_log.empty());
  });
  // The created hook has run by the time start_scene() returns, without a frame; the start hook
  // has not.
  EXPECT_EQ(g_log, std::vector<std::string>{"a:awake"});
  run_frames(1);
  EXPECT_EQ(count("a:start"), 1);
  EXPECT_LT(index_of("a:start"), index_of("a:update"));
  EXPECT_FLOAT_EQ(recorder->start_clock, 0.0f);
}

TEST_F(LifecycleTest, FrameOrderStepsThenFrameHooksThenDelayedCalls) {
  start_scene([&] { create_object("A").add_component<Recorder>().label = "a"; });
  // Frame 1 is at clock 0: no physics step. Frame 2 (1/60 s) has none either; frame 3 has one.
  run_frames(3);
  const int start = index_of("a:start");
  const int first_update = index_of("a:update");
  const int ping = index_of("a:ping");
  const int fixed = index_of("a:fixed");
  // A missing entry gives -1, which would sort before everything, so the step is shown to exist
  // before its order is compared.
  ASSERT_GE(fixed, 0);
  EXPECT_LT(start, first_update);
  EXPECT_LT(first_update, ping);  // delayed call at step 7, after the frame hooks
  // In frame 3 the physics step comes before that frame's update.
  const std::string frame3_clock = std::to_string(2.0f / 60.0f);
  // Two frame lengths have passed by frame 3, so both hooks log 0.033333. Matching on that text
  // picks this frame's entries and not the updates of frames 1 and 2.
  EXPECT_LT(index_of("a:fixed@" + frame3_clock), index_of("a:update@" + frame3_clock));
}

TEST_F(LifecycleTest, PhysicsStepsAreFixedAndEveryHookReadsOneClockValue) {
  start_scene([&] { create_object("A").add_component<Recorder>().label = "a"; });
  // Frame 1 reads clock 0, so 61 frames make 60 advances of 1/60 s. One second then holds 50 steps
  // of 0.02 s.
  run_frames(61);  // one second of 1/60 s frames
  EXPECT_EQ(count("a:fixed"), 50);
  for (auto& entry : g_log) {
    if (entry.rfind("a:fixed@", 0) != 0) continue;
    // "a:fixed@" is 8 characters long, so the rest is the clock text. Finding an update with the
    // same text shows that a step reads the frame's clock and not a time of its own.
    const std::string clock = entry.substr(8);
    EXPECT_GE(index_of("a:update@" + clock), 0)
        << "step read a clock no frame hook read: " << clock;
  }
}

TEST_F(LifecycleTest, AHitchAdvancesTheClockByAtMostAQuarterSecondAndFiveSteps) {
  start_scene([&] { create_object("A").add_component<Recorder>().label = "a"; });
  run_frames(1);
  g_log.clear();
  // The clock goes from 0 to 0.25 and not to 2. A quarter second would hold 12 whole steps of 0.02
  // s, but 5 run and the others are dropped.
  engine->frame(2.0);
  EXPECT_FLOAT_EQ(now(), 0.25f);
  EXPECT_EQ(count("a:fixed"), 5);
  g_log.clear();
  // A normal frame of 1/60 s is shorter than one step, so more than one here would mean that old
  // steps were still owed.
  run_frames(1);
  EXPECT_LE(count("a:fixed"), 1) << "the dropped backlog must not come back";
}

TEST_F(LifecycleTest, ObjectShownLaterIsCreatedThenStartedBeforeItsFirstFrameHookEachOnce) {
  GameObject* late = nullptr;
  start_scene([&] {
    late = &create_object("Late");
    late->add_component<Recorder>().label = "late";
    late->set_active(false);
  });
  run_frames(9);
  EXPECT_TRUE(g_log.empty());
  late->set_active(true);
  // The created hook runs inside set_active(true) itself; the start hook waits for the next frame.
  EXPECT_EQ(g_log, std::vector<std::string>{"late:awake"});
  run_frames(3);
  // Switching off and on again after the start must repeat neither the created hook nor the start
  // hook.
  late->set_active(false);
  late->set_active(true);
  run_frames(1);
  EXPECT_EQ(count("late:awake"), 1);
  EXPECT_EQ(count("late:start"), 1);
  EXPECT_LT(index_of("late:start"), index_of("late:update"));
}

TEST_F(LifecycleTest, HiddenBeforeItsStartPointStartsAtReactivation) {
  GameObject* o = nullptr;
  start_scene([&] {
    o = &create_object("O");
    o->add_component<Recorder>().label = "o";
  });
  o->set_active(false);  // after creation, before frame 1's start point
  run_frames(5);
  EXPECT_EQ(count("o:start"), 0);
  // The start was held back while the object was hidden, not lost, so the next frame delivers it.
  o->set_active(true);
  run_frames(1);
  EXPECT_EQ(count("o:start"), 1);
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsTheParentsWithoutTouchingChildFlags) {
  GameObject *parent = nullptr, *child = nullptr;
  start_scene([&] {
    parent = &create_object("P");
    child = &create_object("C", parent);
  });
  parent->set_active(false);
  EXPECT_TRUE(child->active_self());
  EXPECT_FALSE(child->active_in_hierarchy());
  parent->set_active(true);
  EXPECT_TRUE(child->active_in_hierarchy());
  child->set_active(false);
  // As a root the child has no parent left to hide it, so the result rests on its own flag, which
  // is still off.
  child->transform().set_parent(nullptr);
  EXPECT_FALSE(child->active_in_hierarchy());
}

TEST_F(LifecycleTest, InactiveObjectsGetNoHooks) {
  GameObject* o = nullptr;
  start_scene([&] {
    o = &create_object("O");
    o->add_component<Recorder>().label = "o";
  });
  run_frames(2);
  o->set_active(false);
  // Clearing after the switch-off drops what the two active frames logged, so the check covers
  // just the ten hidden frames.
  g_log.clear();
  run_frames(10);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRunsTheDestroyedHookOnce) {
  // A Ref can still be asked alive() after its target has gone, where a plain pointer would
  // dangle.
  Ref<GameObject> handle;
  Ref<Recorder> recorder;
  start_scene([&] {
    auto& o = create_object("O");
    recorder = &o.add_component<Recorder>();
    recorder->label = "o";
    create_object("Child", &o).add_component<Recorder>().label = "child";
    handle = &o;
  });
  run_frames(1);
  destroy(*handle);
  destroy(handle);  // twice is harmless
  EXPECT_TRUE(handle.alive());
  EXPECT_TRUE(recorder.alive());
  run_frames(1);
  EXPECT_FALSE(handle.alive());
  EXPECT_FALSE(recorder.alive());
  EXPECT_EQ(count("o:destroyed"), 1);
  // The child was not named in either request; it goes with its parent and still gets its own
  // hook.
  EXPECT_EQ(count("child:destroyed"), 1);
  EXPECT_EQ(find_object("Child"), nullptr);
}

// Destroys its target from its own destroyed hook.
class DestroysOnDestroy : public ComponentOf<DestroysOnDestroy> {
 public:
  Ref<GameObject> target;
  void OnDestroy() override {
    // This runs during the destruction at the end of the frame, so the request arrives while
    // queued objects are already being taken down.
    if (target) destroy(target);
  }
};

TEST_F(LifecycleTest, ADestroyedHookRunsOnceHoweverTheParentAndChildAreQueued) {
  // Child first, parent first, and the parent's own destroyed hook destroying the child.
  for (const char* order : {"child then parent", "parent then child", "from the hook"}) {
    // Each order needs an empty log, because the counts must be 1 per round and not 3 over the
    // whole loop.
    g_log.clear();
    Ref<GameObject> parent, child;
    start_scene([&] {
      auto& p = create_object("Parent");
      p.add_component<Recorder>().label = "parent";
      auto& c = create_object("Child", &p);
      c.add_component<Recorder>().label = "child";
      create_object("Grandchild", &c).add_component<Recorder>().label = "grandchild";
      // Added in all three orders, so the first two try the hook on top of the explicit requests,
      // while in the third it makes the only direct request for the child.
      p.add_component<DestroysOnDestroy>().target = &c;
      parent = &p;
      child = &c;
    });
    run_frames(1);
    const std::string how = order;
    if (how == "child then parent") destroy(child);
    destroy(parent);
    if (how == "parent then child") destroy(child);
    // One frame is enough, since its end works off the queue. The grandchild is not asked for
    // directly in any order and must go with the child.
    run_frames(1);
    EXPECT_FALSE(child.alive()) << order;
    EXPECT_EQ(count("parent:destroyed"), 1) << order;
    EXPECT_EQ(count("child:destroyed"), 1) << order;
    EXPECT_EQ(count("grandchild:destroyed"), 1) << order;
  }
}

TEST_F(LifecycleTest, CopiesDuplicateTheSubtreeRunTheirCreatedHooksAndRemapInnerReferences) {
  // A copy starts with the same references as its original, and remap_references() passes each one
  // through the map. A target inside the copied subtree comes back as its copy; one outside comes
  // back unchanged.
  struct Pointer : ComponentOf<Pointer> {
    Ref<GameObject> inner, outer;
    void remap_references(const ReferenceMap& map) override {
      inner = map.remap(inner);
      outer = map.remap(outer);
    }
  };
  GameObject *original = nullptr, *outside = nullptr;
  start_scene([&] {
    outside = &create_object("Outside");
    original = &create_object("Template");
    original->transform().set_position({1, 2, 3});
    auto& child = create_object("Inner", original);
    // Switched off so that the test can tell whether a copy keeps the child's own flag.
    child.set_active(false);
    auto& p = original->add_component<Pointer>();
    p.inner = &child;
    p.outer = outside;
    original->add_component<Recorder>().label = "tpl";
  });
  g_log.clear();
  // The position given here replaces the template's (1, 2, 3). The created hook has already run
  // when the call returns, and no start is logged because no frame has followed.
  GameObject& copy = instantiate(*original, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(g_log, std::vector<std::string>{"tpl:awake"});
  EXPECT_EQ(copy.name(), "Template");
  EXPECT_EQ(copy.transform().position(), glm::vec3(5, 0, 0));
  ASSERT_EQ(copy.transform().child_count(), 1u);
  GameObject& copied_child = copy.transform().child(0);
  EXPECT_FALSE(copied_child.active_self());
  auto* p = copy.get_component<Pointer>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->inner.get(), &copied_child);
  EXPECT_EQ(p->outer.get(), outside);

  // Given a parent and no position, the copy keeps the template's local position.
  GameObject& under = instantiate(*original, *outside);
  EXPECT_EQ(under.transform().parent(), outside);
  EXPECT_EQ(under.transform().local_position(), glm::vec3(1, 2, 3));
}

TEST_F(LifecycleTest, TheLastLoadRequestOfAFrameWinsAndKeptObjectsSurviveWithTheirState) {
  Ref<Recorder> kept;
  engine->scene_list().add("First", [&] {
    auto& parent = create_object("Parent");
    auto& keeper = create_object("Keeper", &parent);
    keeper.transform().set_local_position({1, 0, 0});
    kept = &keeper.add_component<Recorder>();
    kept->label = "kept";
    create_object("Doomed").add_component<Recorder>().label = "doomed";
  });
  // Scenes are numbered in the order they are added, so First is 0, Second is 1 and Third is 2.
  engine->scene_list().add("Second", [] { create_object("InSecond"); });
  engine->scene_list().add("Third", [] { create_object("InThird"); });
  engine->start(0);
  run_frames(2);
  // Keeping the object also detaches it from Parent, which the load will destroy. Its world
  // position must survive the move to the root.
  dont_destroy_on_load(kept->game_object());
  EXPECT_EQ(kept->transform().parent(), nullptr);
  EXPECT_EQ(kept->transform().position(), glm::vec3(1, 0, 0));
  // A marker value: a second Start() would overwrite it with the clock, so finding 42 later shows
  // that the component was kept and not restarted.
  kept->start_clock = 42;

  scenes::load(1);
  scenes::load(2);
  EXPECT_FALSE(engine->request_load(7));  // refused and logged; the requests stand
  run_frames(1);
  EXPECT_EQ(scenes::active().build_index, 2);
  EXPECT_NE(find_object("InThird"), nullptr);
  EXPECT_EQ(find_object("InSecond"), nullptr);
  EXPECT_EQ(find_object("Doomed"), nullptr);
  ASSERT_TRUE(kept.alive());
  EXPECT_EQ(kept->start_clock, 42);
  EXPECT_EQ(count("kept:awake"), 1);
  EXPECT_EQ(count("kept:start"), 1);
  EXPECT_EQ(count("doomed:destroyed"), 1);
}

TEST_F(LifecycleTest, ComponentLookupFindsTheFirstMatchOnThatObject) {
  GameObject* o = nullptr;
  start_scene([&] {
    o = &create_object("O");
    o->add_component<Recorder>().label = "first";
    o->add_component<Recorder>().label = "second";
    create_object("Child", o);
  });
  ASSERT_NE(o->get_component<Recorder>(), nullptr);
  EXPECT_EQ(o->get_component<Recorder>()->label, "first");
  EXPECT_EQ(o->transform().child(0).get_component<Recorder>(), nullptr);
  // The search goes downwards from Child, so it does not find the two recorders on its parent.
  EXPECT_EQ(o->transform().child(0).get_component_in_children<Recorder>(), nullptr);
}

// Engine systems find their components through lists kept between frames: every change to what
// is active must reach them, and they must never hand out an object that has gone.
TEST_F(LifecycleTest, TypedVisitsFollowEveryActivationChangeInSceneOrder) {
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  Recorder* rb = nullptr;
  start_scene([&] {
    a = &create_object("A");
    a->add_component<Recorder>().label = "a";
    b = &create_object("B");
    b->add_component<Tagged>().label = "tb";
    rb = &b->add_component<Recorder>();
    rb->label = "b";
    c = &create_object("C", a);
    c->add_component<Recorder>().label = "c";
  });
  run_frames(1);
  // Collects the labels that one visit meets, in order. The visit hands over plain Component
  // references, so the casts sort out which type each one is, and the same helper serves visits of
  // one type or several.
  auto labels = [](auto visit_of) {
    std::vector<std::string> seen;
    visit_of([&](Component& x) {
      if (auto* r = dynamic_cast<Recorder*>(&x)) seen.push_back(r->label);
      if (auto* t = dynamic_cast<Tagged*>(&x)) seen.push_back(t->label);
    });
    return seen;
  };
  auto& world = engine::World::current();
  auto recorders = [&] { return labels([&](auto f) { world.visit_active_of<Recorder>(f); }); };
  using Labels = std::vector<std::string>;
  // C is a child of A yet comes after B, so the order here is that of creation and not a walk down
  // the hierarchy.
  EXPECT_EQ(recorders(), (Labels{"a", "b", "c"}));
  EXPECT_EQ(labels([&](auto f) { world.visit_active_of<Tagged>(f); }), Labels{"tb"});
  // Several types share one walk. On B the tag comes before the recorder because it was added
  // first.
  EXPECT_EQ(labels([&](auto f) { world.visit_active_of<Tagged, Recorder>(f); }),
            (Labels{"a", "tb", "b", "c"}));

  rb->set_enabled(false);
  EXPECT_EQ(recorders(), (Labels{"a", "c"}));
  a->set_active(false);  // hides its child too
  // A and C are hidden and B's recorder is still disabled, so nothing is left to visit.
  EXPECT_EQ(recorders(), Labels{});
  a->set_active(true);
  EXPECT_EQ(recorders(), (Labels{"a", "c"}));
  rb->set_enabled(true);
  EXPECT_EQ(recorders(), (Labels{"a", "b", "c"}));
  b->add_component<Recorder>().label = "b2";
  // The new recorder takes its place with its object, ahead of C, although it was added last.
  EXPECT_EQ(recorders(), (Labels{"a", "b", "b2", "c"}));
  // The copy of B brings both recorders. get_component() finds the first, which is relabelled; the
  // second keeps "b2", so that label appears twice below.
  instantiate(*b).get_component<Recorder>()->label = "copy";
  EXPECT_EQ(recorders(), (Labels{"a", "b", "b2", "c", "copy", "b2"}));

  // A visit that disables a later component: the same walk skips it.
  Labels seen;
  world.visit_active_of<Recorder>([&](Component& x) {
    seen.push_back(static_cast<Recorder&>(x).label);
    rb->set_enabled(false);
  });
  // The recorder on B was switched off while A was being visited. Its neighbour "b2" on the same
  // object stays, since only the one component was disabled.
  EXPECT_EQ(seen, (Labels{"a", "b2", "c", "copy", "b2"}));

  destroy(*a);
  run_frames(1);  // the object and its child are gone; the lists must not keep them
  // C went with its parent A, and B's first recorder is still disabled from the visit above.
  EXPECT_EQ(recorders(), (Labels{"b2", "copy", "b2"}));
}

// Logs its start and keeps the empty frame hooks.
class StartLog : public ComponentOf<StartLog> {
 public:
  std::string label = "s";
  void Start() override { g_log.push_back(label + ":start"); }
};

// Runs its action in the first Update after it is given one.
class OneShot : public ComponentOf<OneShot> {
 public:
  std::function<void()> action;
  void Update() override {
    // The action is taken out before it runs, so later frames find nothing to do, and an action
    // that stores a new one does not have it wiped afterwards.
    if (auto run = std::exchange(action, nullptr)) run();
  }
};

struct UpdateInBase : Component {
  void Update() override {}
};
// The override sits in the base passed to ComponentOf, not in the class itself, and must still be
// noticed.
struct UpdateFromBase : ComponentOf<UpdateFromBase, UpdateInBase> {};
struct FixedOnly : ComponentOf<FixedOnly> {
  void FixedUpdate() override {}
};
// Overrides neither frame hook but is expected to report having them, the cautious answer for a
// class not made through ComponentOf.
struct CopiedByHand : Component {
  [[nodiscard]] std::unique_ptr<Component> clone() const override {
    return std::make_unique<CopiedByHand>(*this);
  }
};

TEST(FrameHooks, AClassHasThemWhenItOrABaseOverridesEitherOrItIsNotMadeThroughComponentOf) {
  EXPECT_FALSE(StartLog().has_frame_hooks());
  EXPECT_FALSE(Tagged().has_frame_hooks());
  EXPECT_FALSE(StartLog().clone()->has_frame_hooks()) << "a copy keeps it";
  EXPECT_TRUE(Recorder().has_frame_hooks());
  EXPECT_TRUE(Recorder().clone()->has_frame_hooks());
  EXPECT_TRUE(OneShot().has_frame_hooks());
  EXPECT_TRUE(FixedOnly().has_frame_hooks());
  EXPECT_TRUE(UpdateFromBase().has_frame_hooks());
  EXPECT_TRUE(CopiedByHand().has_frame_hooks());
  EXPECT_FALSE(SphereCollider().has_frame_hooks()) << "a coat's bubbles are passed over";
  EXPECT_FALSE(MeshRenderer().has_frame_hooks());
}

// The frame walks pass over objects with nothing to run; what an earlier hook adds to such an
// object or switches on there must still start and update in that same walk, as before.
TEST_F(LifecycleTest, AnIdleObjectJoinsTheSameWalkOnceAHookAddsOrEnablesAComponentThere) {
  OneShot* first = nullptr;
  GameObject *plain = nullptr, *waiting = nullptr, *hidden = nullptr;
  StartLog* later = nullptr;
  start_scene([&] {
    // Must be created first, so that its action runs before the walk reaches the objects it
    // changes. "Last" marks the far end of the same walk.
    first = &create_object("First").add_component<OneShot>();
    plain = &create_object("Plain");
    plain->add_component<Tagged>();
    waiting = &create_object("Waiting");
    later = &waiting->add_component<StartLog>();
    later->label = "w";
    // Disabled before the first frame, so its start is still owed when the action enables it.
    later->set_enabled(false);
    hidden = &create_object("Hidden");
    hidden->add_component<StartLog>().label = "h";
    create_object("Last").add_component<Recorder>().label = "last";
  });
  run_frames(3);  // every object has had whole walks, so the plain ones are passed over now
  EXPECT_EQ(count("h:start"), 1);
  EXPECT_EQ(count("w:start"), 0);
  hidden->set_active(false);
  run_frames(1);

  // Three ways for an idle object to gain work: a new component, an old one enabled for the first
  // time, and a hidden object shown again with a new component on it.
  first->action = [&] {
    plain->add_component<Recorder>().label = "added";
    later->set_enabled(true);
    hidden->set_active(true);
    hidden->add_component<Recorder>().label = "shown";
  };
  g_log.clear();
  run_frames(1);
  // The clock still holds the frame's value after the frame, so this text finds the update that
  // "last" logged in it.
  const std::string now = std::to_string(time::now());
  const int last_update = index_of("last:update@" + now);
  ASSERT_GE(last_update, 0);
  for (const char* entry :
       {"added:start", "added:update@", "w:start", "shown:start", "shown:update@"}) {
    const int at = index_of(entry);
    EXPECT_GE(at, 0) << entry;
    EXPECT_LT(at, last_update) << entry << " comes in the walk, before the later object";
  }
  EXPECT_EQ(count("h:start"), 0) << "a started component does not start again";
  EXPECT_LT(index_of("added:start"), index_of("added:update@"));
  // Starts are not gathered into a pass of their own here: Plain's new component starts and
  // updates before Waiting's component starts.
  EXPECT_LT(index_of("added:update@"), index_of("w:start")) << "scene order holds";

  // Switched off again, the added component is passed over with its object; on, it updates.
  plain->get_component<Recorder>()->set_enabled(false);
  g_log.clear();
  run_frames(2);
  // The bare label prefix also catches starts and physics steps, not just updates.
  EXPECT_EQ(count("added:"), 0);
  plain->get_component<Recorder>()->set_enabled(true);
  run_frames(1);
  EXPECT_EQ(count("added:update@"), 1);
}

// Visits filter the held list as they go: a component switched on by an earlier visit is met
// further on in the same walk, as a fresh walk would meet it.
TEST_F(LifecycleTest, TypedVisitsMeetWhatAnEarlierVisitEnablesFurtherOn) {
  Recorder *a = nullptr, *b = nullptr, *c = nullptr;
  start_scene([&] {
    a = &create_object("A").add_component<Recorder>();
    a->label = "a";
    b = &create_object("B").add_component<Recorder>();
    b->label = "b";
    c = &create_object("C").add_component<Recorder>();
    c->label = "c";
  });
  run_frames(1);
  c->set_enabled(false);
  // C is now off in two ways, by its component and by its object, and the visit must undo both
  // before C can be met.
  c->game_object().set_active(false);
  auto& world = engine::World::current();
  std::vector<std::string> seen;
  world.visit_active_of<Recorder>([&](Component& x) {
    seen.push_back(static_cast<Recorder&>(x).label);
    c->set_enabled(true);
    c->game_object().set_active(true);
    a->set_enabled(false);  // already met: nothing to undo
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  seen.clear();
  world.visit_active_of<Recorder>(
      [&](Component& x) { seen.push_back(static_cast<Recorder&>(x).label); });
  // A was met before it was disabled, so it counted in the first walk and is missing from this
  // one.
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "c"}));
}

// A walk holds its list: what a visit adds joins the next walk, however much the list grows.
TEST_F(LifecycleTest, ComponentsAddedDuringATypedVisitJoinTheNextOne) {
  start_scene([&] {
    create_object("A").add_component<Recorder>().label = "a";
    create_object("B").add_component<Recorder>().label = "b";
  });
  run_frames(1);
  auto& world = engine::World::current();
  std::vector<std::string> seen;
  world.visit_active_of<Recorder>([&](Component& x) {
    seen.push_back(static_cast<Recorder&>(x).label);
    // True from the second visit on, so only the visit to A adds objects; otherwise B would add
    // another hundred.
    if (seen.size() > 1) return;
    for (int i = 0; i < 100; ++i)
      create_object("Made").add_component<Recorder>().label = "made" + std::to_string(i);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  seen.clear();
  world.visit_active_of<Recorder>(
      [&](Component& x) { seen.push_back(static_cast<Recorder&>(x).label); });
  // The two first objects and the 100 new ones make 102, met without a frame in between and in the
  // order they were created.
  ASSERT_EQ(seen.size(), 102u);
  EXPECT_EQ(seen[1], "b");
  EXPECT_EQ(seen[2], "made0");
  EXPECT_EQ(seen.back(), "made99");
}

}  // namespace
}  // namespace salon
