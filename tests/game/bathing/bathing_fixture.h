/*
 * Gives tests a started level, then the steps they chain: make bubbles, hand them to a jet as
 * refs, enter a station's state, run time forward and read the done button or a ramp. The
 * accessors read through `level`, so they depend on SetUp having run.
 */
#pragma once
// The minimal level with a coat of foam bubbles and the helpers the bathing tests share.

#include <string>
#include <vector>

#include "engine/input/pointer_input.h"
#include "game/support/level_fixture.h"
#include "platform/physics.h"
#include "platform/renderers.h"

namespace salon::test {

class BathingTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    start_level(false);
  }

  // `count` bubbles tagged "Bubble", each with a trigger sphere, in a row at `scale`.
  std::vector<GameObject*> make_bubbles(int count, float scale = 0.05f,
                                        const std::string& tag = "Bubble") {
    // Names and positions restart at index 0 on each call, so two batches share both; tell them
    // apart by the returned pointers.
    std::vector<GameObject*> out;
    for (int i = 0; i < count; ++i) {
      GameObject& b = create_object("Bubble" + std::to_string(i));
      b.set_tag(tag);
      b.set_layer(11);
      b.transform().set_position({0.1f * static_cast<float>(i), 5.0f, 0.0f});
      b.transform().set_local_scale(glm::vec3(scale));
      auto& c = b.add_component<SphereCollider>();
      c.radius = 0.05f;
      c.is_trigger = true;
      out.push_back(&b);
    }
    return out;
  }
  // Keeps the order, so entry i of a jet's list is bubble i.
  static std::vector<Ref<GameObject>> refs(const std::vector<GameObject*>& objects) {
    return {objects.begin(), objects.end()};
  }

  void enter(GameState state) {
    level.states->UpdateGameState(state);
    run_frames(1);
  }

  [[nodiscard]] bool done_revealed() const { return level.done->interactable; }
  [[nodiscard]] float done_x() const { return level.done->transform().position().x; }
  static constexpr float kReadyX = 900.0f;  // the fixture's doneButtonPos

  // The fallback of -9 lies outside the ramp values tests use, so an unset property cannot pass
  // for one.
  static float ramp(Material& m) { return m.get_float(material_property::kRampThreshold, -9.0f); }
  Material& rig_material() { return level.states->dogRig->material(); }
  Material& body_material() {
    return level.states->DogBody->get_component<MeshRenderer>()->material();
  }

  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  // Counts from the current time, so calls add up: 0.3 then 0.8 ends about 1.1 s on.
  void run_seconds(float s) { run_until(now() + s); }
};

}  // namespace salon::test
