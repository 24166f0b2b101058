// The dog's procedural animation as its animator's parameters drive it: the lids close on
// "isBlink", the dog hops and wags on "isHappy", and it shakes while "ShowerAnimation" rises,
// harder the further the parameter has grown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/dog_model.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

float signed_degrees(float a) { return a > 180.0f ? a - 360.0f : a; }

class DogAnimationTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      const content::MeshKit kit;
      dog = content::build_dog(kit, content::DogLook{}, glm::vec3(0.0f));
    });
    run_frames(1);
  }
  Transform& bone(const char* name) { return find_object(name)->transform(); }

  // The largest swing of a value over `seconds`, while `each_frame` runs before every frame.
  template <class Read>
  float swing(
      float seconds, Read read, const std::function<void()>& each_frame = [] {}) {
    float low = 1e9f, high = -1e9f;
    const float end = now() + seconds;
    while (now() < end) {
      each_frame();
      run_frames(1);
      low = std::min(low, read());
      high = std::max(high, read());
    }
    return high - low;
  }
  float head_shake(float seconds, float per_frame_rise) {
    return swing(
        seconds, [this] { return signed_degrees(bone("Head").local_euler_angles().y); },
        [this, per_frame_rise] {
          shower += per_frame_rise;
          dog.animator->set_float("ShowerAnimation", shower);
        });
  }

  content::DogParts dog;
  float shower = 0.0f;
};

TEST_F(DogAnimationTest, TheLidsCloseForABlinkAndOpenAfter) {
  const float open = bone("LidL").local_scale().y;
  dog.animator->set_bool("isBlink", true);
  run_frames(8);
  EXPECT_GT(bone("LidL").local_scale().y, 0.9f);
  EXPECT_GT(bone("LidR").local_scale().y, 0.9f);
  EXPECT_LT(open, 0.1f);
  dog.animator->set_bool("isBlink", false);
  run_frames(8);
  EXPECT_LT(bone("LidL").local_scale().y, 0.1f);
}

TEST_F(DogAnimationTest, HappyHopsAndWagsHarderThanAtRest) {
  const auto root_y = [this] { return bone("Root").local_position().y; };
  const auto tail = [this] { return signed_degrees(bone("Tail").local_euler_angles().y); };
  const float rest_hop = swing(1.5f, root_y);
  const float rest_wag = swing(1.5f, tail);
  dog.animator->set_bool("isHappy", true);
  run_frames(30);  // eases in
  EXPECT_GT(swing(1.5f, root_y), rest_hop + 0.1f);
  EXPECT_GT(swing(1.5f, tail), rest_wag * 2.0f);
}

TEST_F(DogAnimationTest, BathingShakesHarderAsTheParameterGrowsAndSettlesWhenItStops) {
  const float still = head_shake(0.5f, 0.0f);
  const float first = head_shake(1.0f, 0.0125f);  // about the soap's pace
  shower = 6.0f;
  const float later = head_shake(1.0f, 0.0125f);
  EXPECT_LT(still, 0.5f);
  EXPECT_GT(first, 3.0f);
  EXPECT_GT(later, first * 1.5f) << "the shake grows with the parameter";
  run_frames(90);  // no more rise
  EXPECT_LT(head_shake(0.5f, 0.0f), 0.5f);
}

}  // namespace
}  // namespace salon
