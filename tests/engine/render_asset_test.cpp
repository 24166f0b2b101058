// Asset bookkeeping the renderer relies on: versions move on every change, copies are
// independent with handles of their own, and Refs die with the last owner.

#include <gtest/gtest.h>

#include <functional>

#include "platform/rendering.h"

namespace salon {
namespace {

// Each case gets a fresh texture, so the version can only have moved through its one change. The
// filter case holds only while new textures do not start as Point, because setting the current
// filter again leaves the version alone.
TEST(RenderAsset, EveryTextureChangeMovesItsVersion) {
  struct Case {
    const char* what;
    std::function<void(Texture&)> change;
  };
  const Case cases[] = {
      {"set_pixel",
       [](Texture& t) {
         t.set_pixel(1, 1, {1, 2, 3, 4});
       }},
      {"edit_pixels", [](Texture& t) { (void)t.edit_pixels(); }},
      {"fill",
       [](Texture& t) {
         t.fill({9, 9, 9, 9});
       }},
      {"resize", [](Texture& t) { t.resize(3, 2); }},
      {"assign",
       [](Texture& t) {
         t.assign(1, 1, {1, 2, 3, 4});
       }},
      {"filter", [](Texture& t) { t.set_filter(TextureFilter::Point); }},
      {"wrap", [](Texture& t) { t.set_wrap(TextureWrap::Repeat); }},
      {"mark_dirty", [](Texture& t) { t.mark_dirty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture texture(2, 2, {255, 0, 0, 255});
    const std::uint64_t before = texture.version();
    c.change(texture);
    EXPECT_GT(texture.version(), before);
    EXPECT_FALSE(texture.changed_since(before)) << "not a rectangle edit: the whole texture";
  }
  Texture same(2, 2, {255, 0, 0, 255});
  const std::uint64_t before = same.version();
  same.resize(2, 2);
  same.set_filter(same.filter());
  EXPECT_EQ(same.version(), before) << "no change, no re-upload";
  EXPECT_EQ(same.pixel(1, 1), glm::u8vec4(255, 0, 0, 255)) << "same-size resize keeps pixels";
}

// What changed since a version, as one rectangle: every rectangle edit after it, however many
// (the oldest merge once the texture stops keeping them apart), clamped to the texture.
TEST(RenderAsset, RectangleEditsSinceAVersionAreOneBoxAndAWholeChangeEndsThem) {
  Texture t(64, 64);
  const std::uint64_t start = t.version();
  // Two answers must not be confused: an empty rectangle means nothing changed, while a result
  // without a value means the whole texture did.
  EXPECT_EQ(t.changed_since(start), TexelRect{}) << "nothing since";
  (void)t.edit_pixels(TexelRect{10, 20, 12, 25});
  const std::uint64_t after_first = t.version();
  EXPECT_GT(after_first, start);
  (void)t.edit_pixels(TexelRect{30, 5, 33, 7});
  // The box takes the lowest starts and highest ends of both edits: min(10, 30), min(20, 5),
  // max(12, 33), max(25, 7). It also covers texels between them that neither edit touched.
  EXPECT_EQ(t.changed_since(start), (TexelRect{10, 5, 33, 25}));
  EXPECT_EQ(t.changed_since(after_first), (TexelRect{30, 5, 33, 7})) << "only the later edit";
  // Many more edits than the texture keeps apart: the early ones still count.
  for (int i = 0; i < 40; ++i) (void)t.edit_pixels(TexelRect{40 + i % 4, 40, 41 + i % 4, 41});
  // The 40 edits cycle through four neighbouring texels and together cover {40, 40, 44, 41};
  // joined with the first two edits that gives this box.
  EXPECT_EQ(t.changed_since(start), (TexelRect{10, 5, 44, 41}));
  const std::uint64_t before_clamp = t.version();
  (void)t.edit_pixels(TexelRect{-5, 60, 3, 90});
  // The last two numbers are exclusive ends, so 90 is cut to 64, the height, and not to 63; the
  // start of -5 becomes 0.
  EXPECT_EQ(t.changed_since(before_clamp), (TexelRect{0, 60, 3, 64}));
  const std::uint64_t before_empty = t.version();
  (void)t.edit_pixels(TexelRect{70, 70, 80, 80});
  EXPECT_EQ(t.version(), before_empty) << "a box outside the texture changes nothing";
  t.fill({1, 2, 3, 4});
  // The fill lies between this version and now, so no box can describe the change. Asking from the
  // version after the fill, as below, gives boxes again.
  EXPECT_FALSE(t.changed_since(before_empty));
  const std::uint64_t filled = t.version();
  (void)t.edit_pixels(TexelRect{1, 1, 2, 2});
  EXPECT_EQ(t.changed_since(filled), (TexelRect{1, 1, 2, 2})) << "edits after it are boxes again";
}

TEST(RenderAsset, ResizeClearsAndRowsRunBottomFirst) {
  // Filled with a nonzero value so that the check after the resize can tell cleared texels from
  // leftover ones.
  Texture texture(2, 3, {7, 7, 7, 7});
  texture.set_pixel(0, 0, {1, 2, 3, 4});
  EXPECT_EQ(texture.pixels()[0], 1) << "pixel (0, 0) is the first bytes";
  texture.set_pixel(1, 2, {5, 6, 7, 8});
  // A texel is four bytes and starts at (y * width + x) * 4: (1, 2) in a texture two wide is texel
  // 5, byte 20.
  EXPECT_EQ(texture.pixels()[(2 * 2 + 1) * 4], 5);
  texture.resize(4, 1);
  EXPECT_EQ(texture.pixels().size(), 16u);
  // Old bytes merely read with the new width would show 7 here, as the fourth texel was (1, 1)
  // before.
  EXPECT_EQ(texture.pixel(3, 0), glm::u8vec4(0));
}

TEST(RenderAsset, CopiesAreIndependentAndRefsDieWithTheLastOwner) {
  auto texture = std::make_shared<Texture>(2, 2, glm::u8vec4(10));
  const auto own = texture->copy();
  own->set_pixel(0, 0, {99, 99, 99, 99});
  EXPECT_EQ(texture->pixel(0, 0), glm::u8vec4(10));
  EXPECT_NE(own->handle_id(), texture->handle_id());

  // The Ref does not keep the texture alive; it only reports whether some shared_ptr still does.
  Ref<Texture> weak(*texture);
  auto shared_owner = texture;  // a material holding it
  // Drops one of two owners, so the texture must live on until shared_owner lets go as well.
  texture.reset();
  EXPECT_TRUE(weak.alive());
  shared_owner.reset();
  EXPECT_FALSE(weak.alive());

  // A mesh copy must own its positions too: changing them in the copy leaves the source at the
  // origin.
  const auto mesh = std::make_shared<Mesh>();
  mesh->set_positions({{0, 0, 0}});
  const auto own_mesh = mesh->copy();
  own_mesh->set_positions({{1, 1, 1}});
  EXPECT_EQ(mesh->positions()[0], glm::vec3(0.0f));
}

TEST(RenderAsset, PicturesMapTheirRectIntoTextureCoordinates) {
  auto texture = std::make_shared<Texture>(200, 100);
  const Picture whole(texture);
  EXPECT_EQ(whole.rect().width, 200.0f);
  EXPECT_EQ(whole.pivot(), glm::vec2(0.5f));
  const Picture part(texture, Rect{50, 25, 100, 50}, {0, 0});
  const Rect uv = part.uv_rect();
  // Texels divided by the texture's size: 50 / 200 and 25 / 100 for the corner, 100 / 200 and 50 /
  // 100 for the extent.
  EXPECT_FLOAT_EQ(uv.x, 0.25f);
  EXPECT_FLOAT_EQ(uv.y, 0.25f);
  EXPECT_FLOAT_EQ(uv.width, 0.5f);
  EXPECT_FLOAT_EQ(uv.height, 0.5f);
  EXPECT_EQ(part.texture(), texture) << "pictures share their texture";
  // Without a texture there is no size to divide by, and the rectangle has to come back with zero
  // width.
  EXPECT_FLOAT_EQ(Picture(nullptr).uv_rect().width, 0.0f);
}

}  // namespace
}  // namespace salon
