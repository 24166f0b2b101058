// Warming up: once a renderer has built its programs ahead, preparing a real item draws
// nothing more (unless its texture is filtered or wrapped as none of the game's are), and the
// work comes in slices that each stop after their budget.

#include <gtest/gtest.h>

#include <vector>

#include "render_fixture.h"

namespace salon::engine::testing {
namespace {

class WarmUp : public RenderTest {
 protected:
  // A spread of the states the game draws with: each kind, textured with either filter and
  // wrap, cut out, billboarded, double-sided, instanced and skinned.
  struct Case {
    ShaderKind kind;
    bool textured = false;
    bool point = false;
    bool repeat = false;
    bool cutoff = false;
    bool billboard = false;
    bool double_sided = false;
    bool instanced = false;
    bool skinned = false;
  };
  static std::vector<Case> cases() {
    // kind, textured, point, repeat, cutoff, billboard, double-sided, instanced, skinned
    return {
        {ShaderKind::ToonLit, false, false, false, false, false, false, false, false},
        {ShaderKind::ToonLit, true, false, true, false, false, true, false, false},
        {ShaderKind::ToonLit, false, false, false, false, false, false, true, false},
        {ShaderKind::ToonLit, true, false, false, false, false, false, false, true},
        {ShaderKind::Unlit, true, true, false, false, false, false, false, false},
        {ShaderKind::Unlit, true, false, false, true, false, false, false, false},
        {ShaderKind::UI, true, false, false, false, false, false, false, false},
        {ShaderKind::UI, false, false, false, false, false, false, false, false},
        {ShaderKind::Transparent, false, false, false, false, true, false, false, false},
        {ShaderKind::Transparent, true, false, false, true, true, false, true, false},
    };
  }

  // Items for every case, drawing from the given assets (kept alive by the caller).
  std::vector<DrawItem> items(std::vector<Material>& materials) {
    materials.clear();
    materials.reserve(cases().size());
    std::vector<DrawItem> out;
    int textured = 0;
    for (const Case& c : cases()) {
      Material& m = materials.emplace_back(c.kind, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
      if (c.textured) {
        // Sides of a power of two and not, in turn.
        const glm::ivec2 sizes[] = {{8, 8}, {6, 8}, {8, 6}, {6, 6}};
        const glm::ivec2 size = sizes[textured++ % 4];
        auto texture = std::make_shared<Texture>(size.x, size.y, glm::u8vec4(200));
        texture->set_filter(c.point ? TextureFilter::Point : TextureFilter::Bilinear);
        texture->set_wrap(c.repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
        m.set_main_texture(texture);
      }
      if (c.cutoff) m.set_float(material_property::kCutoff, 0.3f);
      m.set_billboard(c.billboard);
      m.set_double_sided(c.double_sided);
      DrawItem d = item(c.skinned ? *skinned_ : *quad_, m, {0, 0, 3});
      if (c.instanced) d.instances = instances_;
      if (c.skinned) d.bones = bones_;
      out.push_back(d);
    }
    return out;
  }

  void SetUp() override {
    RenderTest::SetUp();
    quad_ = make_quad();
    skinned_ = make_quad();
    const std::size_t n = skinned_->vertex_count();
    skinned_->set_bones(std::vector<glm::u8vec4>(n, glm::u8vec4(0)),
                        std::vector<glm::vec4>(n, glm::vec4(1, 0, 0, 0)));
    skinned_->set_colors(std::vector<glm::vec4>(n, glm::vec4(1.0f)));  // the baked layout
  }

  std::shared_ptr<Mesh> quad_, skinned_;
  std::vector<glm::mat4> instances_{glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
  std::vector<glm::mat4> bones_{glm::mat4(1.0f)};
};

TEST_F(WarmUp, AfterItPreparingRealItemsDrawsNothingWithoutItEachStateIsDrawnOnce) {
  RenderTarget target(16, 16);
  std::vector<Material> materials;
  View view = camera_at({0, 0, 0});

  // Without a warm-up, every case is a state of its own, drawn once and only once.
  {
    Renderer cold(context());
    view.items = items(materials);
    EXPECT_EQ(cold.prepare(view, target), static_cast<int>(view.items.size()));
    EXPECT_EQ(cold.prepare(view, target), 0);
  }

  Renderer warm(context());
  int slices = 0;
  while (!warm.warm_up(target, 0.0)) ASSERT_LT(++slices, 10000) << "the warm-up never ends";
  // A zero budget still moves on by an item a call, so the work came in many slices.
  EXPECT_GT(slices, 30);
  EXPECT_TRUE(warm.warm_up(target, 0.0));
  view.items = items(materials);
  // Only a texture filtered or wrapped as none of ours is still built on first sight.
  int unusual = 0;
  for (const Case& c : cases()) unusual += c.point || c.repeat ? 1 : 0;
  ASSERT_GT(unusual, 0);
  EXPECT_EQ(warm.prepare(view, target), unusual) << "a state the warm-up left out";
  EXPECT_EQ(warm.prepare(view, target), 0);
}

TEST_F(WarmUp, OnlyAStateItLeftOutCountsAsBuiltInPlayAndOnlyOnceItIsOver) {
  RenderTarget target(16, 16);
  std::vector<Material> materials;
  View view = camera_at({0, 0, 0});
  view.items = items(materials);
  Renderer warm(context());
  // Before the warm-up is over the splash is still waiting: nothing counts yet.
  ASSERT_FALSE(warm.warm_up(target, 0.0));
  warm.render(view, target);
  EXPECT_EQ(warm.stats().late_states, 0);
  while (!warm.warm_up(target, 0.0)) {
  }
  view.items = items(materials);
  for (std::size_t i = 0; i < view.items.size(); ++i)
    if (cases()[i].point || cases()[i].repeat) view.items[i] = view.items[0];
  warm.render(view, target);
  EXPECT_EQ(warm.stats().late_states, 0) << "a state the warm-up built counted as late";

  // A point-filtered texture is none the warm-up covers: counted once, however often drawn.
  Material point(ShaderKind::Unlit, glm::vec4(1.0f));
  auto texels = std::make_shared<Texture>(4, 4, glm::u8vec4(200));
  texels->set_filter(TextureFilter::Point);
  point.set_main_texture(texels);
  view.items = {item(*quad_, point, {0, 0, 3})};
  warm.render(view, target);
  warm.render(view, target);
  EXPECT_EQ(warm.stats().late_states, 1);
}

TEST_F(WarmUp, AGenerousBudgetDoesItAllInOneCall) {
  RenderTarget target(16, 16);
  Renderer warm(context());
  EXPECT_TRUE(warm.warm_up(target, 1e9));
}

}  // namespace
}  // namespace salon::engine::testing
