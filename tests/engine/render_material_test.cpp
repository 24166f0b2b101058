// Materials: the toon ramp, textures and their re-upload, vertex colours, properties, cutoff.

#include "render_fixture.h"
#include "support/log_capture.h"

namespace salon::engine::testing {
namespace {

using RenderMaterial = RenderTest;

// Scales only the colour channels and passes alpha through, so an expected shadow colour keeps the
// material's own alpha and can be compared with a drawn pixel on all four channels.
glm::vec4 times(glm::vec4 color, glm::vec3 light) { return {glm::vec3(color) * light, color.w}; }

TEST_F(RenderMaterial, ToonRampShowsLitColourTowardTheLightAndASoftTintAway) {
  const auto sphere = make_sphere(1.0f, 32, 16);
  const Material material(ShaderKind::ToonLit, {0.2f, 0.8f, 0.6f, 1.0f});
  View view = camera_at({0, 0, 0});
  // The direction is the way the light travels, not where it comes from, so surfaces whose normals
  // point to -x are lit, and those are at low x in the image.
  view.lighting.direction = {1.0f, 0.0f, 0.0f};  // travels +x: lights the sphere's left side
  view.items.push_back(item(*sphere, material, {0, 0, 4}));
  const auto image = draw(view);

  // The sphere spans about x 24..40 at y 32; sample well inside each side.
  EXPECT_TRUE(near_color(image->pixel(26, 32), to_u8(material.color())));
  // Full shadow is the material colour times the ambient light alone. The lit side is compared
  // with the plain material colour, so this also relies on the default light colour leaving it
  // unchanged.
  const glm::vec4 shadow = times(material.color(), view.lighting.ambient);
  EXPECT_TRUE(near_color(image->pixel(38, 32), to_u8(shadow)));
  // Soft: the shadow keeps most of the colour.
  for (int c = 0; c < 3; ++c) EXPECT_GE(image->pixel(38, 32)[c], 0.7f * to_u8(material.color())[c]);
}

TEST_F(RenderMaterial, RampThresholdChangesTheShadedResult) {
  const auto sphere = make_sphere(1.0f, 24, 12);
  Material material(ShaderKind::ToonLit, {1.0f, 0.6f, 0.4f, 1.0f});
  View view = camera_at({0, 0, 0});
  view.items.push_back(item(*sphere, material, {0, 0, 4}));

  // The draw item was added to the view before these calls and refers to the material rather than
  // to a snapshot, so each draw uses the value set just before it.
  material.set_float(material_property::kRampThreshold, 0.0f);
  const auto all_lit = draw(view);
  material.set_float(material_property::kRampThreshold, 1.0f);
  const auto all_shadow = draw(view);

  // The centre faces the camera, partly toward the default light: lit at 0, shadow at 1.
  EXPECT_TRUE(near_color(all_lit->pixel(32, 32), to_u8(material.color())));
  EXPECT_TRUE(
      near_color(all_shadow->pixel(32, 32), to_u8(times(material.color(), view.lighting.ambient))));
  // The centre pixel alone could change by chance of where it lies on the ramp. Counting every
  // pixel that differs at all shows that the threshold moves the shading over a whole area.
  int differing = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differing += all_lit->pixel(x, y) != all_shadow->pixel(x, y);
  EXPECT_GT(differing, 100);
}

TEST_F(RenderMaterial, RampSmoothWidensTheEdgeBetweenLitAndShadow) {
  const auto sphere = make_sphere(1.0f, 32, 16);
  Material material(ShaderKind::ToonLit, {1, 1, 1, 1});
  View view = camera_at({0, 0, 0});
  view.lighting.direction = {1.0f, 0.0f, 0.0f};
  view.items.push_back(item(*sphere, material, {0, 0, 3}));
  const glm::u8vec4 lit = to_u8(material.color());
  const glm::u8vec4 shadow = to_u8(times(material.color(), view.lighting.ambient));
  // Counts pixels whose red lies strictly between shadow and lit, leaving 2 levels at each end for
  // rounding: with a white material lit red is 255, so a pixel must be below 253. Red is enough
  // because the material has equal channels. If the backdrop falls in this range it adds the same
  // number to both counts, as the sphere's outline does not move, so only the difference between
  // the counts means anything.
  auto in_between = [&](const Texture& image) {
    int count = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const glm::u8vec4 p = image.pixel(x, y);
        count += p.x < lit.x - 2 && p.x > shadow.x + 2;
      }
    return count;
  };
  material.set_float(material_property::kRampSmooth, 0.0f);
  const int hard = in_between(*draw(view));
  material.set_float(material_property::kRampSmooth, 0.3f);
  const int soft = in_between(*draw(view));
  // The margin of 50 pixels keeps a few stray edge pixels from passing as a wider ramp.
  EXPECT_GT(soft, hard + 50);
}

TEST_F(RenderMaterial, TexturesAreSampledAndReuploadedOnlyAfterAChange) {
  const auto quad = make_quad({2, 2});
  auto texture = std::make_shared<Texture>(2, 2, glm::u8vec4(200, 40, 40, 255));
  texture->set_filter(TextureFilter::Point);
  // Row 0 is the bottom row in textures and drawn images alike, which is why this texel is found
  // at image pixel (50, 50) and not at (50, 10).
  texture->set_pixel(1, 1, {40, 200, 40, 255});  // top right
  Material material(ShaderKind::Unlit);
  material.set_main_texture(texture);
  View view = camera_at({0, 0, 0});
  view.projection.orthographic = true;
  view.projection.half_height = 1.0f;  // the quad fills the image
  view.items.push_back(item(*quad, material, {0, 0, 2}));

  auto image = draw(view);
  EXPECT_EQ(image->pixel(10, 10), glm::u8vec4(200, 40, 40, 255));
  EXPECT_EQ(image->pixel(50, 50), glm::u8vec4(40, 200, 40, 255));
  EXPECT_EQ(image->pixel(50, 10), glm::u8vec4(200, 40, 40, 255));
  EXPECT_EQ(image->pixel(31, 31), glm::u8vec4(200, 40, 40, 255)) << "point: no blend at a seam";
  texture->set_filter(TextureFilter::Bilinear);
  // Pixel 31 has its centre at 31.5/64 = 0.492, just short of the seam at 0.5, so point filtering
  // gives the lower left texel. Bilinear gives the top right texel a weight of about 0.484 × 0.484
  // = 0.23, which lifts green from 40 to about 77, above the limit of 60.
  const glm::u8vec4 blended = draw(view)->pixel(31, 31);
  EXPECT_GT(blended.y, 60) << "bilinear: the seam blends in the neighbours";
  texture->set_filter(TextureFilter::Point);
  // Without this extra draw the filter change would still be pending, and the next draw would not
  // be one where nothing has changed.
  image = draw(view);  // sends the filter back

  image = draw(view);
  // The count covers the latest draw only: the texture and quad were sent by earlier draws, yet it
  // reads 0 here.
  EXPECT_EQ(renderer().stats().uploads, 0) << "nothing changed, nothing to send";

  // Writing through the returned pixels must be enough to mark the texture as changed, since no
  // other call announces the edit.
  for (std::uint8_t& byte : texture->edit_pixels()) byte = 255;
  image = draw(view);
  EXPECT_EQ(renderer().stats().uploads, 1);
  EXPECT_EQ(image->pixel(10, 10), glm::u8vec4(255, 255, 255, 255));

  // A new size (transparent black), one side at a time.
  const struct {
    // From 2x2 the height changes first, to 2x4, then the width, to 4x4. A renderer that compared
    // just one side before reusing its storage would fail one of the two cases.
    glm::ivec2 size;
    glm::u8vec4 fill;
  } sizes[] = {{{2, 4}, {10, 20, 30, 255}}, {{4, 4}, {30, 20, 10, 255}}};
  for (const auto& c : sizes) {
    texture->resize(c.size.x, c.size.y);
    texture->fill(c.fill);
    texture->set_pixel(c.size.x - 1, c.size.y - 1, {250, 250, 0, 255});  // top right
    image = draw(view);
    EXPECT_EQ(image->pixel(10, 10), c.fill) << c.size.x << "x" << c.size.y;
    EXPECT_EQ(image->pixel(62, 62), glm::u8vec4(250, 250, 0, 255)) << c.size.x << "x" << c.size.y;
  }
}

TEST_F(RenderMaterial, RepeatingTexturesTileAndClampedOnesStretchTheirEdge) {
  const auto quad = make_quad({2, 2});
  // Works on a copy of the uvs, which has no effect on the quad until set_uvs hands it back.
  std::vector<glm::vec2> twice = quad->uvs();
  for (glm::vec2& uv : twice) uv *= 2.0f;  // 0..2 across the quad
  quad->set_uvs(twice);
  auto texture = std::make_shared<Texture>(2, 1, glm::u8vec4(200, 40, 40, 255));
  texture->set_filter(TextureFilter::Point);
  texture->set_pixel(1, 0, {40, 200, 40, 255});  // red left, green right
  Material material(ShaderKind::Unlit);
  material.set_main_texture(texture);
  View view = camera_at({0, 0, 0});
  view.projection.orthographic = true;
  view.projection.half_height = 1.0f;
  view.items.push_back(item(*quad, material, {0, 0, 2}));
  const glm::u8vec4 red{200, 40, 40, 255}, green{40, 200, 40, 255};

  texture->set_wrap(TextureWrap::Repeat);
  auto image = draw(view);
  // The four samples have u = 2 × (x + 0.5) / 64, which gives 0.27, 0.77, 1.27 and 1.77. Repeat
  // drops the whole part, so the last two read like the first two. Clamp holds them at the right
  // edge, which is green.
  EXPECT_EQ(image->pixel(8, 32), red);
  EXPECT_EQ(image->pixel(24, 32), green);
  EXPECT_EQ(image->pixel(40, 32), red) << "the second copy";
  EXPECT_EQ(image->pixel(56, 32), green);

  texture->set_wrap(TextureWrap::Clamp);
  image = draw(view);
  EXPECT_EQ(image->pixel(8, 32), red);
  EXPECT_EQ(image->pixel(40, 32), green) << "past the edge: the edge texel";
  EXPECT_EQ(image->pixel(56, 32), green);
}

TEST_F(RenderMaterial, EditedMeshesAreReuploaded) {
  const auto box = make_box(glm::vec3(0.5f));
  const Material material(ShaderKind::Unlit, {1, 1, 1, 1});
  View view = camera_at({0, 0, 0});
  view.items.push_back(item(*box, material, {0, 0, 4}));
  EXPECT_EQ(draw(view)->pixel(32, 32), glm::u8vec4(255));

  std::vector<glm::vec3> moved = box->positions();
  // The box is 0.5 wide, so it spans x -0.25..0.25 and now 1.25..1.75. The mesh object stays the
  // same, so a renderer that looked only at its identity would go on drawing the old place.
  for (glm::vec3& p : moved) p.x += 1.5f;  // out of the centre, to the right
  box->set_positions(std::move(moved));
  const auto image = draw(view);
  EXPECT_TRUE(near_color(image->pixel(32, 32), to_u8(view.clear_color)));
  EXPECT_EQ(image->pixel(50, 32), glm::u8vec4(255));

  // Turned bad (an index past the end): not drawn, said once, drawn again once mended.
  const std::vector<std::uint32_t> good = box->indices();
  std::vector<std::uint32_t> bad = good;
  // Valid indices run from 0 to vertex_count - 1, so this is the smallest one that is out of
  // range.
  bad[0] = static_cast<std::uint32_t>(box->vertex_count());
  // The capture has to start before the first draw of the bad mesh. The mesh is then drawn twice,
  // so that a message repeated on each draw would make the count 2.
  test::LogCapture log;
  box->set_indices(bad);
  EXPECT_TRUE(near_color(draw(view)->pixel(50, 32), to_u8(view.clear_color)));
  EXPECT_TRUE(near_color(draw(view)->pixel(50, 32), to_u8(view.clear_color)));
  EXPECT_EQ(log.problems(), 1u);
  box->set_indices(good);
  EXPECT_EQ(draw(view)->pixel(50, 32), glm::u8vec4(255));
}

TEST_F(RenderMaterial, VertexColoursTintAndCutoffDiscards) {
  auto quad = make_quad({2, 2});
  quad->set_colors(std::vector<glm::vec4>(4, glm::vec4(0.5f, 1.0f, 1.0f, 0.3f)));
  Material material(ShaderKind::Unlit, {1.0f, 0.5f, 1.0f, 1.0f});
  View view = camera_at({0, 0, 0});
  view.items.push_back(item(*quad, material, {0, 0, 2}));
  // Each channel is a product: red 1.0 × 0.5 and green 0.5 × 1.0 both give 128, blue stays 255.
  // The different factors show that both colours take part.
  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), {128, 128, 255, 255}))
      << "opaque kinds write colour × vertex colour, and alpha 1";

  // The product of material alpha 1 and vertex alpha 0.3 falls below the cutoff, so the quad's
  // pixels are dropped and the clear colour shows. The draw above shows that the default cutoff
  // lets 0.3 through.
  material.set_float(material_property::kCutoff, 0.5f);  // the quad's alpha is 0.3
  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), to_u8(view.clear_color)));
}

TEST_F(RenderMaterial, PropertiesAreStoredByNameAndCopiesAreIndependent) {
  Material material(ShaderKind::ToonLit, {1, 0, 0, 1});
  // The threshold has not been set here, so 0.5 is its built-in default. A name without one gives
  // the caller's fallback, and reading a property does not create it.
  EXPECT_FLOAT_EQ(material.get_float(material_property::kRampThreshold), 0.5f);
  EXPECT_FLOAT_EQ(material.get_float("_Nothing", 7.0f), 7.0f);
  EXPECT_FALSE(material.has_float("_Glossiness"));

  const auto sphere = make_sphere(1.0f);
  View view = camera_at({0, 0, 0});
  view.items.push_back(item(*sphere, material, {0, 0, 4}));
  const auto before = draw(view);
  material.set_float("_Glossiness", 0.9f);
  EXPECT_TRUE(material.has_float("_Glossiness"));
  EXPECT_FLOAT_EQ(material.get_float("_Glossiness"), 0.9f);
  const auto after = draw(view);
  EXPECT_TRUE(std::equal(before->pixels().begin(), before->pixels().end(), after->pixels().begin()))
      << "an unknown property has no effect";

  material.set_main_texture(std::make_shared<Texture>(1, 1));
  // The copy is taken after the texture and _Glossiness are set, so it must carry both. The edits
  // that follow go to the copy alone, and the original must still show red and the default
  // threshold.
  const auto own = material.copy();
  own->set_color({0, 1, 0, 1});
  own->set_float(material_property::kRampThreshold, 0.1f);
  EXPECT_EQ(material.color(), glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(material.get_float(material_property::kRampThreshold), 0.5f);
  EXPECT_FLOAT_EQ(own->get_float("_Glossiness"), 0.9f);
  EXPECT_EQ(own->main_texture(), material.main_texture()) << "a copy shares the texture";
  EXPECT_NE(own->handle_id(), material.handle_id());
}

}  // namespace
}  // namespace salon::engine::testing
