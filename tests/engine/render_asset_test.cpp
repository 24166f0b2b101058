// Asset bookkeeping the renderer relies on: versions move on every change, copies are
// independent with handles of their own, and Refs die with the last owner.

#include <gtest/gtest.h>

#include <functional>

#include "platform/rendering.h"

namespace salon {
namespace {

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
  }
  Texture same(2, 2, {255, 0, 0, 255});
  const std::uint64_t before = same.version();
  same.resize(2, 2);
  same.set_filter(same.filter());
  EXPECT_EQ(same.version(), before) << "no change, no re-upload";
  EXPECT_EQ(same.pixel(1, 1), glm::u8vec4(255, 0, 0, 255)) << "same-size resize keeps pixels";
}

TEST(RenderAsset, ResizeClearsAndRowsRunBottomFirst) {
  Texture texture(2, 3, {7, 7, 7, 7});
  texture.set_pixel(0, 0, {1, 2, 3, 4});
  EXPECT_EQ(texture.pixels()[0], 1) << "pixel (0, 0) is the first bytes";
  texture.set_pixel(1, 2, {5, 6, 7, 8});
  EXPECT_EQ(texture.pixels()[(2 * 2 + 1) * 4], 5);
  texture.resize(4, 1);
  EXPECT_EQ(texture.pixels().size(), 16u);
  EXPECT_EQ(texture.pixel(3, 0), glm::u8vec4(0));
}

TEST(RenderAsset, CopiesAreIndependentAndRefsDieWithTheLastOwner) {
  auto texture = std::make_shared<Texture>(2, 2, glm::u8vec4(10));
  const auto own = texture->copy();
  own->set_pixel(0, 0, {99, 99, 99, 99});
  EXPECT_EQ(texture->pixel(0, 0), glm::u8vec4(10));
  EXPECT_NE(own->handle_id(), texture->handle_id());

  Ref<Texture> weak(*texture);
  auto shared_owner = texture;  // a material holding it
  texture.reset();
  EXPECT_TRUE(weak.alive());
  shared_owner.reset();
  EXPECT_FALSE(weak.alive());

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
  EXPECT_FLOAT_EQ(uv.x, 0.25f);
  EXPECT_FLOAT_EQ(uv.y, 0.25f);
  EXPECT_FLOAT_EQ(uv.width, 0.5f);
  EXPECT_FLOAT_EQ(uv.height, 0.5f);
  EXPECT_EQ(part.texture(), texture) << "pictures share their texture";
  EXPECT_FLOAT_EQ(Picture(nullptr).uv_rect().width, 0.0f);
}

}  // namespace
}  // namespace salon
