// Skinned meshes: the GPU pose matches the CPU bake, and bad bone lists fall back safely.

#include "platform/log.h"
#include "render_fixture.h"

namespace salon::engine::testing {
namespace {

using RenderSkinning = RenderTest;

// A body on bone 0 and a head on bone 1, side by side.
std::shared_ptr<Mesh> two_part_mesh() {
  // Each part is placed by its transform and tied whole to one bone, so the mesh needs two bones
  // and moving one leaves the other part where it is.
  auto mesh = std::make_shared<Mesh>();
  PartOptions body;
  body.transform = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.6f, 0.6f));
  body.bone = 0;
  append_part(*mesh, *make_box(), body);
  PartOptions head;
  head.transform = glm::translate(glm::mat4(1.0f), glm::vec3(0.9f, 0.3f, 0.0f));
  head.bone = 1;
  append_part(*mesh, *make_sphere(0.4f), head);
  return mesh;
}

// Counts pixels that differ by more than the tolerance of 3, so zero means alike within it, not
// identical bytes. Both images must have the same size, as a's size drives the loops.
int differing_pixels(const Texture& a, const Texture& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += !near_color(a.pixel(x, y), b.pixel(x, y), 3);
  return count;
}

TEST_F(RenderSkinning, GpuPoseMatchesTheBakedPose) {
  const auto mesh = two_part_mesh();
  ASSERT_EQ(mesh->bone_count(), 2);
  // The product applies right to left: the head first turns -30 degrees about y, then moves by
  // (0.2, 0.5, 0).
  const glm::mat4 bones[2] = {
      glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), glm::vec3(0, 0, 1)),
      glm::translate(glm::mat4(1.0f), glm::vec3(0.2f, 0.5f, 0.0f)) *
          glm::rotate(glm::mat4(1.0f), glm::radians(-30.0f), glm::vec3(0, 1, 0))};
  const Material material(ShaderKind::ToonLit, {0.9f, 0.7f, 0.5f, 1.0f});

  View posed = camera_at({0, 0, -4});
  DrawItem skinned = item(*mesh, material);
  skinned.bones = bones;
  posed.items.push_back(skinned);
  const auto gpu = draw(posed);

  // The bake is an unskinned mesh drawn without bones, with the same camera and material, so any
  // difference in the pictures comes from the posing.
  const auto baked = bake_pose(*mesh, bones);
  EXPECT_FALSE(baked->skinned());
  View still = camera_at({0, 0, -4});
  still.items.push_back(item(*baked, material));
  const auto cpu = draw(still);

  View bind = camera_at({0, 0, -4});
  bind.items.push_back(item(*mesh, material));  // no bones: the bind pose
  const auto unposed = draw(bind);

  EXPECT_LE(differing_pixels(*gpu, *cpu), 4) << "only rounding at edges may differ";
  // Without this check, the test would also pass if both paths ignored the bones.
  EXPECT_GT(differing_pixels(*gpu, *unposed), 100) << "the pose moved the head";
}

TEST_F(RenderSkinning, TooFewBonesDrawsTheBindPoseAndSaysWhy) {
  const auto mesh = two_part_mesh();
  const Material material(ShaderKind::ToonLit);
  View bind = camera_at({0, 0, -4});
  bind.items.push_back(item(*mesh, material));
  const auto unposed = draw(bind);

  std::vector<std::string> messages;
  // The sink refers to the local messages, so it must be reset before the test returns; no ASSERT
  // may come in between.
  log::set_sink([&](log::Level, std::string_view text) { messages.emplace_back(text); });
  // A shift of 5 units would visibly move the mesh if the single bone were used at all.
  const glm::mat4 one_bone[1] = {glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0))};
  View short_list = bind;
  short_list.items[0].bones = one_bone;
  const auto drawn = draw(short_list);
  log::set_sink({});

  EXPECT_EQ(differing_pixels(*drawn, *unposed), 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.front().find("needs 2 bones"), std::string::npos) << messages.front();
}

}  // namespace
}  // namespace salon::engine::testing
