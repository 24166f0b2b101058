/*
 * Paints the UI's pictures on the CPU from simple shapes and shares each one under a key made of
 * its kind and arguments. Asking for a picture returns it at once, its texture sized but not yet
 * painted, and queues a paint job. start_ui_pictures() hands the queue to a PaintBatch, whose
 * helpers paint into plain byte buffers; finish_ui_pictures() waits for them, paints what is left
 * and fills the textures. The cache and its queue have no lock, so asking, starting and finishing
 * must stay on one thread.
 */
#include "content/ui_pictures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "content/palette.h"
#include "content/picture_canvas.h"
#include "platform/helper_threads.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

using palette::kInk;
using palette::kWhite;
constexpr float kPi = glm::pi<float>();

// Scales the colour and keeps the alpha, so a factor below 1 darkens without making the fill more
// transparent.
glm::vec4 shade(glm::vec4 c, float f) { return {glm::vec3(c) * f, c.w}; }

// Draws a shape twice: grown by the outline width in plum, then itself in `fill`.
// `draw(canvas, grow, colour)` draws the shape grown by `grow` pixels.
using Shape = std::function<void(PictureCanvas&, float, glm::vec4)>;
// All the grown parts go down before any fill. Done part by part, a later part's outline would cut
// across an earlier fill; this way overlapping parts merge into one silhouette with a single
// outline.
void outlined(PictureCanvas& c, float outline, glm::vec4 fill, const std::vector<Shape>& parts) {
  for (const Shape& s : parts) s(c, outline, kInk);
  for (const Shape& s : parts) s(c, 0.0f, fill);
}

Shape disc(glm::vec2 at, float r) {
  return [=](PictureCanvas& c, float g, glm::vec4 col) { c.circle(at, r + g, col); };
}
// `half` is the half extent, so adding g moves every side out by g. The corner radius grows with
// it, which keeps the outline equally thick round the bends.
Shape box(glm::vec2 at, glm::vec2 half, float corner) {
  return [=](PictureCanvas& c, float g, glm::vec4 col) {
    c.rounded_rect(at, half + glm::vec2(g), corner + g, col);
  };
}
// `w` is the full width, so growing by g on both sides adds 2g: a stroke of 8 with an outline of 5
// is drawn 18 wide.
Shape stroke(glm::vec2 a, glm::vec2 b, float w) {
  return [=](PictureCanvas& c, float g, glm::vec4 col) { c.line(a, b, w + 2.0f * g, col); };
}
// The corners stay put and the rounding radius grows instead, which pushes the edges outwards.
Shape tri(glm::vec2 a, glm::vec2 b, glm::vec2 d, float round) {
  return [=](PictureCanvas& c, float g, glm::vec4 col) { c.triangle(a, b, d, col, round + g); };
}
// The radius is kept and only the band widens, half inwards and half outwards. Angles are in
// radians.
Shape arc_shape(glm::vec2 at, float r, float w, float a0, float a1) {
  return [=](PictureCanvas& c, float g, glm::vec4 col) { c.arc(at, r, w + 2.0f * g, a0, a1, col); };
}
Shape ring_shape(glm::vec2 at, float r, float w) {
  return [=](PictureCanvas& c, float g, glm::vec4 col) { c.ring(at, r, w + 2.0f * g, col); };
}

// Icon parts in a 100 × 100 design box, scaled to the picture.
std::vector<Shape> icon_parts(Icon icon, float s) {
  // Maps design units to pixels with y pointing up. For a 192-pixel picture s is 1.92, so P(50,
  // 50) is (96, 96). Lengths such as radii and widths don't pass through here and need their own
  // `* s`.
  const auto P = [s](float x, float y) { return glm::vec2(x, y) * s; };
  switch (icon) {
    case Icon::Play:
      return {tri(P(36, 24), P(36, 76), P(78, 50), 6 * s)};
    case Icon::Upgrade:
      return {tri(P(50, 86), P(20, 52), P(80, 52), 5 * s), box(P(50, 34), P(13, 22), 4 * s)};
    case Icon::Gallery:
      return {box(P(50, 50), P(36, 30), 8 * s)};
    case Icon::Back:
      return {tri(P(18, 50), P(48, 78), P(48, 22), 5 * s), box(P(60, 50), P(24, 10), 4 * s)};
    case Icon::Next:
      return {tri(P(22, 24), P(22, 76), P(54, 50), 5 * s),
              tri(P(50, 24), P(50, 76), P(82, 50), 5 * s)};
    case Icon::Restart:
      // The arc begins at 63 degrees, near (62, 73), which is the middle of the arrow head's base;
      // the gap back to 0 degrees leaves room for the head.
      return {arc_shape(P(50, 50), 26 * s, 12 * s, 0.35f * kPi, 2.0f * kPi),
              tri(P(62, 90), P(62, 58), P(88, 72), 3 * s)};
    case Icon::First:
      return {box(P(24, 50), P(7, 28), 3 * s), tri(P(78, 22), P(78, 78), P(36, 50), 5 * s)};
    case Icon::Scissors:
      return {ring_shape(P(30, 28), 12 * s, 8 * s), ring_shape(P(70, 28), 12 * s, 8 * s),
              stroke(P(38, 38), P(66, 86), 9 * s), stroke(P(62, 38), P(34, 86), 9 * s)};
    case Icon::Spray:
      return {box(P(46, 40), P(18, 30), 8 * s), box(P(46, 76), P(10, 7), 3 * s),
              box(P(64, 80), P(8, 4), 2 * s),   disc(P(84, 84), 4 * s),
              disc(P(86, 70), 3.5f * s),        disc(P(80, 94), 3 * s)};
    case Icon::Soap:
      return {disc(P(40, 40), 22 * s), disc(P(68, 62), 15 * s), disc(P(44, 78), 10 * s),
              disc(P(78, 30), 8 * s)};
    case Icon::Bow:
      return {tri(P(50, 50), P(14, 74), P(14, 26), 8 * s),
              tri(P(50, 50), P(86, 74), P(86, 26), 8 * s), disc(P(50, 50), 11 * s)};
    case Icon::Eraser:
      return {box(P(50, 50), P(34, 18), 8 * s), box(P(30, 50), P(14, 18), 6 * s)};
    case Icon::BrushBig:
      return {disc(P(50, 50), 32 * s)};
    case Icon::BrushSmall:
      return {disc(P(50, 50), 15 * s)};
    case Icon::Sofa:
      return {box(P(50, 58), P(30, 16), 8 * s), box(P(50, 38), P(38, 12), 6 * s),
              box(P(14, 46), P(8, 18), 6 * s),  box(P(86, 46), P(8, 18), 6 * s),
              box(P(22, 20), P(4, 8), 2 * s),   box(P(78, 20), P(4, 8), 2 * s)};
    case Icon::Plant:
      return {disc(P(50, 66), 18 * s), disc(P(34, 56), 13 * s), disc(P(66, 56), 13 * s),
              box(P(50, 26), P(20, 16), 5 * s)};
    case Icon::Bath:
      return {box(P(50, 40), P(40, 18), 14 * s),
              stroke(P(20, 58), P(20, 80), 8 * s),
              stroke(P(20, 80), P(34, 80), 8 * s),
              disc(P(52, 70), 7 * s),
              disc(P(66, 74), 5 * s),
              box(P(24, 16), P(5, 6), 2 * s),
              box(P(76, 16), P(5, 6), 2 * s)};
    case Icon::Hat:
      return {box(P(50, 30), P(40, 8), 6 * s), box(P(50, 56), P(22, 24), 8 * s)};
    case Icon::Glasses:
      return {ring_shape(P(30, 48), 14 * s, 8 * s), ring_shape(P(70, 48), 14 * s, 8 * s),
              stroke(P(44, 52), P(56, 52), 7 * s)};
    case Icon::TurnLeft:
      // The arc ends at 171 degrees, near (28, 48), where the downward arrow head has its base.
      // TurnRight is the mirror image, with its head at the arc's start.
      return {arc_shape(P(54, 44), 26 * s, 12 * s, 0.0f, 0.95f * kPi),
              tri(P(12, 50), P(44, 50), P(28, 24), 3 * s)};
    case Icon::TurnRight:
      return {arc_shape(P(46, 44), 26 * s, 12 * s, 0.05f * kPi, kPi),
              tri(P(56, 50), P(88, 50), P(72, 24), 3 * s)};
    case Icon::Heart:
      // Two discs make the lobes and a triangle pointing down closes them; icon_details() repeats
      // the same three shapes smaller for the coloured inside.
      return {disc(P(36, 60), 18 * s), disc(P(64, 60), 18 * s),
              tri(P(20, 54), P(80, 54), P(50, 18), 4 * s)};
    case Icon::Lock:
      return {arc_shape(P(50, 56), 16 * s, 9 * s, 0.0f, kPi), box(P(50, 38), P(26, 20), 6 * s)};
    case Icon::Photo:
      return {box(P(50, 46), P(38, 26), 8 * s), box(P(36, 76), P(10, 6), 3 * s)};
    case Icon::Gear:
      // Four bars through the hub make the eight teeth.
      return {stroke(P(50, 12), P(50, 88), 16 * s), stroke(P(12, 50), P(88, 50), 16 * s),
              stroke(P(23, 23), P(77, 77), 16 * s), stroke(P(23, 77), P(77, 23), 16 * s),
              disc(P(50, 50), 28 * s)};
    case Icon::Sound:
      return {box(P(24, 50), P(10, 13), 3 * s), tri(P(22, 50), P(54, 80), P(54, 20), 4 * s),
              arc_shape(P(56, 50), 16 * s, 7 * s, -0.3f * kPi, 0.3f * kPi),
              arc_shape(P(56, 50), 30 * s, 7 * s, -0.3f * kPi, 0.3f * kPi)};
    case Icon::Music:
      return {disc(P(34, 28), 14 * s), disc(P(72, 36), 14 * s), stroke(P(44, 30), P(44, 82), 8 * s),
              stroke(P(82, 38), P(82, 88), 8 * s), stroke(P(44, 82), P(82, 88), 12 * s)};
    case Icon::Vibrate:
      return {box(P(50, 50), P(19, 34), 7 * s), stroke(P(16, 36), P(16, 64), 7 * s),
              stroke(P(84, 36), P(84, 64), 7 * s), stroke(P(6, 42), P(6, 58), 6 * s),
              stroke(P(94, 42), P(94, 58), 6 * s)};
    case Icon::Download:
      return {box(P(50, 66), P(10, 22), 3 * s), tri(P(24, 48), P(76, 48), P(50, 20), 4 * s),
              stroke(P(18, 10), P(82, 10), 8 * s)};
    case Icon::Pause:
      return {box(P(34, 50), P(10, 30), 4 * s), box(P(66, 50), P(10, 30), 4 * s)};
    case Icon::PageBack:
      return {tri(P(66, 20), P(66, 80), P(26, 50), 6 * s)};
    case Icon::PageOn:
      return {tri(P(34, 20), P(34, 80), P(74, 50), 6 * s)};
    case Icon::Shower:  // a shower head with three drops under it
      return {stroke(P(30, 88), P(50, 74), 8 * s), box(P(58, 68), P(24, 9), 6 * s),
              disc(P(42, 40), 8 * s), disc(P(60, 28), 8 * s), disc(P(76, 44), 8 * s)};
    case Icon::Dryer:  // a hair dryer blowing to the right
      return {disc(P(36, 58), 22 * s), box(P(62, 58), P(18, 11), 4 * s),
              box(P(30, 28), P(8, 18), 5 * s), stroke(P(86, 70), P(94, 74), 5 * s),
              stroke(P(86, 46), P(94, 42), 5 * s)};
  }
  // Reached only by a value outside the enum, which gives an icon with nothing drawn. A new icon
  // needs its own case above.
  return {};
}

// Icons with inner details drawn after the white fill, in plum.
void icon_details(PictureCanvas& c, Icon icon, float s) {
  // Uses the same design box as icon_parts(), so a detail must be moved together with the part it
  // sits on.
  const auto P = [s](float x, float y) { return glm::vec2(x, y) * s; };
  switch (icon) {
    case Icon::Gallery:
      c.triangle(P(22, 28), P(48, 58), P(62, 28), palette::kSky, 2 * s);
      c.triangle(P(48, 28), P(66, 48), P(80, 28), palette::kLeaf, 2 * s);
      c.circle(P(68, 64), 7 * s, palette::kGold);
      break;
    case Icon::Photo:
      c.circle(P(50, 46), 16 * s, kInk);
      c.circle(P(50, 46), 10 * s, palette::kSky);
      break;
    case Icon::Lock:
      c.circle(P(50, 40), 6 * s, kInk);
      break;
    case Icon::Eraser:
      // Has the same centre, half size and corner as the second eraser part in icon_parts(), so it
      // recolours exactly that end.
      c.rounded_rect(P(30, 50), P(14, 18), 6 * s, palette::kCoral);
      break;
    case Icon::Spray:
      c.rounded_rect(P(46, 40), P(12, 8), 3 * s, palette::kCoral);
      break;
    case Icon::Gear:
      c.circle(P(50, 50), 12 * s, kInk);
      break;
    case Icon::Vibrate:
      c.rounded_rect(P(50, 52), P(12, 24), 3 * s, palette::kSky);
      break;
    case Icon::Dryer:
      c.circle(P(36, 58), 9 * s, kInk);
      break;
    case Icon::Shower:
      c.rounded_rect(P(58, 66), P(18, 3), 2 * s, palette::kSky);
      break;
    case Icon::Heart:
      // The lobes are 18 in radius in the white fill, so 14 here leaves a white rim of 4 units
      // inside the outline.
      c.circle(P(36, 60), 14 * s, palette::kCoral);
      c.circle(P(64, 60), 14 * s, palette::kCoral);
      c.triangle(P(24, 56), P(76, 56), P(50, 24), palette::kCoral, 2 * s);
      break;
    default:
      // The remaining icons are complete after their white fill.
      break;
  }
}

// Stacks three rounded rectangles, the upper ones shifted up so that the darker one shows as a lip
// below. At 256 high the ink covers y 4 to 252, the dark shade 20 to 242 and the fill 28 to 246,
// which leaves an 8-pixel lip. The insets are fixed pixels and don't scale with the size, and
// `corner` has to exceed 10 because the inner radius is corner - 10.
PictureCanvas paint_plate(glm::vec4 fill, glm::ivec2 size, float corner) {
  PictureCanvas c(size.x, size.y);
  const glm::vec2 centre = glm::vec2(size) * 0.5f;
  const glm::vec2 half = centre - glm::vec2(4.0f);
  c.rounded_rect(centre, half, corner, kInk);
  c.rounded_rect(centre + glm::vec2(0, 3), half - glm::vec2(10.0f, 13.0f), corner - 10.0f,
                 shade(fill, 0.82f));
  c.rounded_rect(centre + glm::vec2(0, 9), half - glm::vec2(10.0f, 15.0f), corner - 10.0f, fill);
  // A soft highlight across the top.
  c.rounded_rect(centre + glm::vec2(0, half.y * 0.55f), glm::vec2(half.x - 34.0f, half.y * 0.16f),
                 12.0f, glm::vec4(1, 1, 1, 0.28f));
  return c;
}

// Plain white paper, tinted by the image that shows it: an outline would swallow a piece
// this small.
PictureCanvas paint_confetti(glm::ivec2 size) {
  PictureCanvas c(size.x, size.y);
  const glm::vec2 centre = glm::vec2(size) * 0.5f;
  // Stops one pixel short of each side, so the scrap has a clear margin.
  c.rounded_rect(centre, centre - glm::vec2(1.0f), 3.0f, kWhite);
  return c;
}

// The round counterpart of paint_plate(). At size 256 the ink radius is 124; the shade's lowest
// point is at y 17 and the fill's at y 23, so 6 pixels of shade remain visible at the bottom.
PictureCanvas paint_disc(glm::vec4 fill, int size) {
  PictureCanvas c(size, size);
  const glm::vec2 centre(static_cast<float>(size) * 0.5f);
  const float r = static_cast<float>(size) * 0.5f - 4.0f;
  c.circle(centre, r, kInk);
  c.circle(centre + glm::vec2(0, 3), r - 10.0f, shade(fill, 0.82f));
  c.circle(centre + glm::vec2(0, 7), r - 12.0f, fill);
  c.circle(centre + glm::vec2(-r * 0.3f, r * 0.35f), r * 0.22f, glm::vec4(1, 1, 1, 0.3f));
  return c;
}

PictureCanvas paint_icon(Icon icon, int size) {
  PictureCanvas c(size, size);
  const float s = static_cast<float>(size) / 100.0f;
  // The outline is 5 design units, 9.6 pixels at size 192, so it keeps its proportion at other
  // sizes. The details have to follow, since the white fill would cover them.
  outlined(c, 5.0f * s, kWhite, icon_parts(icon, s));
  icon_details(c, icon, s);
  return c;
}

PictureCanvas paint_paint_blob(glm::vec4 colour, int size) {
  PictureCanvas c(size, size);
  const float s = static_cast<float>(size) / 100.0f;
  const auto P = [s](float x, float y) { return glm::vec2(x, y) * s; };
  // The discs go through outlined() together, so small ones that overlap the big one read as bumps
  // on a single blob.
  outlined(c, 5.0f * s, colour,
           {disc(P(50, 52), 32 * s), disc(P(30, 30), 12 * s), disc(P(72, 28), 10 * s),
            disc(P(76, 74), 9 * s)});
  c.circle(P(40, 62), 9 * s, glm::vec4(1, 1, 1, 0.45f));
  return c;
}

PictureCanvas paint_coin(int size) {
  PictureCanvas c(size, size);
  const glm::vec2 centre(static_cast<float>(size) * 0.5f);
  // The margin is a fixed 3 pixels, but what follows is a fraction of r, so the coin keeps its
  // look at other sizes. At 128, r is 61.
  const float r = static_cast<float>(size) * 0.5f - 3.0f;
  c.circle(centre, r, kInk);
  c.circle(centre, r * 0.88f, palette::kGoldDeep);
  c.circle(centre + glm::vec2(0, r * 0.05f), r * 0.8f, palette::kGold);
  c.ring(centre, r * 0.58f, r * 0.08f, palette::kGoldDeep);
  // A little shine, and the vertical bar of a dollar sign.
  c.line(centre + glm::vec2(0, -r * 0.34f), centre + glm::vec2(0, r * 0.34f), r * 0.16f,
         palette::kGoldDeep);
  c.circle(centre + glm::vec2(-r * 0.38f, r * 0.38f), r * 0.14f, glm::vec4(1, 1, 1, 0.6f));
  return c;
}

PictureCanvas paint_done(int size) {
  PictureCanvas c(size, size);
  const float s = static_cast<float>(size) / 100.0f;
  const auto P = [s](float x, float y) { return glm::vec2(x, y) * s; };
  c.circle(P(50, 50), 48 * s, kInk);
  // The deep green reaches down to y 5 and the lighter disc only to y 10, which leaves a 5-unit
  // lip at the bottom; at the top the lighter disc covers it.
  c.circle(P(50, 48), 43 * s, palette::kGreenDeep);
  c.circle(P(50, 52), 42 * s, palette::kGreen);
  c.circle(P(36, 70), 10 * s, glm::vec4(1, 1, 1, 0.3f));
  const std::array<glm::vec2, 3> tick = {P(28, 52), P(44, 36), P(74, 68)};
  // The same path is drawn twice: 19 wide in ink, then 11 wide in white, which leaves 4 units of
  // outline on each side.
  c.polyline(tick, 19 * s, kInk);
  c.polyline(tick, 11 * s, kWhite);
  return c;
}

PictureCanvas paint_hand(int size) {
  PictureCanvas c(size, size);
  const float s = static_cast<float>(size) / 100.0f;
  const auto P = [s](float x, float y) { return glm::vec2(x, y) * s; };
  // The finger strokes run into the palm box, so the shared outline wraps the whole hand instead
  // of separating each finger.
  outlined(c, 5 * s, kWhite,
           {stroke(P(46, 90), P(46, 52), 16 * s), box(P(54, 34), P(22, 22), 12 * s),
            stroke(P(62, 58), P(62, 46), 13 * s), stroke(P(74, 54), P(74, 42), 12 * s),
            stroke(P(30, 48), P(22, 60), 12 * s)});
  // Drawn after the hand so that the cuff covers the palm's lower edge.
  c.rounded_rect(P(54, 10), P(16, 5), 3 * s, palette::kSky);
  return c;
}

PictureCanvas paint_infinity(glm::ivec2 size) {
  PictureCanvas c(size.x, size.y);
  const glm::vec2 centre = glm::vec2(size) * 0.5f;
  // Only the width sets the scale. At 384 by 192, a is 153.6 and the height swing is half of that,
  // 76.8, which leaves about 19 pixels for the dots above and below. A flatter picture would cut
  // them off.
  const float a = static_cast<float>(size.x) * 0.4f;
  // The angle stops one step short of a full turn, so the first dot isn't drawn again. Dots 7 and
  // 21 both land on the centre, where the curve crosses itself.
  for (int i = 0; i < 28; ++i) {
    const float t = glm::two_pi<float>() * static_cast<float>(i) / 28.0f;
    // Lemniscate of Gerono: x = cos t, y = sin t cos t.
    const glm::vec2 p = centre + glm::vec2(a * std::cos(t), a * std::sin(t) * std::cos(t));
    c.circle(p, 9.0f, glm::vec4(1, 1, 1, 0.75f), kInk, 3.0f);
  }
  return c;
}

PictureCanvas paint_balloon(int size) {
  PictureCanvas c(size, size);
  const float s = static_cast<float>(size) / 100.0f;
  const auto P = [s](float x, float y) { return glm::vec2(x, y) * s; };
  // The first six discs overlap and merge into the cloud. The fills of the last two touch nothing
  // else, so they stay separate puffs.
  outlined(c, 4 * s, kWhite,
           {disc(P(52, 60), 30 * s), disc(P(30, 58), 20 * s), disc(P(74, 58), 20 * s),
            disc(P(42, 76), 18 * s), disc(P(64, 78), 18 * s), disc(P(50, 44), 20 * s),
            disc(P(20, 24), 8 * s), disc(P(10, 10), 5 * s)});
  return c;
}

PictureCanvas paint_panel(glm::ivec2 size, glm::vec4 fill) {
  PictureCanvas c(size.x, size.y);
  const glm::vec2 centre = glm::vec2(size) * 0.5f;
  // The inset grows from 3 to 11 while the radius shrinks from 48 to 40, so the ink band is 8
  // pixels wide along the sides and round the corners alike.
  c.rounded_rect(centre, centre - glm::vec2(3.0f), 48.0f, kInk);
  c.rounded_rect(centre, centre - glm::vec2(11.0f), 40.0f, fill);
  return c;
}

PictureCanvas paint_choice_ring(int size) {
  PictureCanvas c(size, size);
  const glm::vec2 centre(static_cast<float>(size) * 0.5f);
  const float r = static_cast<float>(size) * 0.5f - 4.0f;
  c.circle(centre, r, kInk);
  c.circle(centre, r - 8.0f, kWhite);
  // At size 192 the white disc has radius 84 and the gold band covers 75 to 81, so white shows on
  // both sides of it.
  c.ring(centre, r - 14.0f, 6.0f, palette::kGold);
  return c;
}

PictureCanvas paint_progress_slot(bool selected, int size) {
  PictureCanvas c(size, size);
  const glm::vec2 centre(static_cast<float>(size) * 0.5f);
  const float r = static_cast<float>(size) * 0.5f - 4.0f;
  c.circle(centre, r, kInk);
  c.circle(centre, r - 8.0f, selected ? palette::kCoral : palette::kCream);
  // The selected slot differs by a pale ring as well as by its fill.
  if (selected) c.ring(centre, r - 16.0f, 5.0f, glm::vec4(1, 1, 1, 0.8f));
  return c;
}

}  // namespace

// ---- Made once per process ------------------------------------------------------------------
// A picture is painted the first time its shape, size and colour are asked for and shared from
// then on. Painting waits until finish_ui_pictures(), which paints everything asked for in
// the meantime on several threads at once: the first level build asks for dozens.
namespace {

// One queued job. `paint` may run on another thread long after the request, so it has to own what
// it uses, and `into` keeps the texture alive until it is filled.
struct PendingPaint {
  std::function<PictureCanvas()> paint;
  std::shared_ptr<Texture> into;
};

// Paints a batch on helper threads; the textures are filled on the main thread by finish().
class PaintBatch {
 public:
  // pixels_ takes its size from jobs_, which works because jobs_ is declared first. It gets its
  // full length here and isn't resized afterwards, so threads can write to different elements at
  // once. The helpers start in the body, when every member they use exists.
  explicit PaintBatch(std::vector<PendingPaint> jobs)
      : jobs_(std::move(jobs)), pixels_(jobs_.size()) {
    // Without helper threads the whole batch is painted by finish(), on the main thread.
    if (!helper_threads_allowed()) return;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most 8 helpers and no more than there are jobs: 4 cores with 30 jobs give 4, 16 cores
    // with 3 jobs give 3.
    const std::size_t threads = std::min<std::size_t>(std::min(cores, 8u), jobs_.size());
    for (std::size_t t = 0; t < threads; ++t) helpers_.emplace_back([this] { work(); });
  }
  // The helpers hold `this`, so the batch must stay at one address; it can be neither copied nor
  // moved.
  PaintBatch(const PaintBatch&) = delete;
  PaintBatch& operator=(const PaintBatch&) = delete;
  // Destroying a thread that is still joinable ends the program, so wait first. Pixels not yet
  // handed over by finish() are dropped.
  ~PaintBatch() { join(); }

  // Joining first makes the helpers' pixels visible to this thread. The work() call after it finds
  // no index left if helpers ran. Calling finish() again does nothing, because the job list is
  // then empty.
  void finish() {
    join();
    work();  // what no helper took (all of it, without helpers)
    for (std::size_t i = 0; i < jobs_.size(); ++i)
      if (!pixels_[i].empty())
        jobs_[i].into->assign(jobs_[i].into->width(), jobs_[i].into->height(),
                              std::move(pixels_[i]));
    // Releases the paint functions and this batch's hold on the textures.
    jobs_.clear();
  }

 private:
  // Runs on several threads at once. The atomic increment hands each index to exactly one of them,
  // and each result goes to its own element, so no lock is needed. With two jobs, one thread may
  // take 0 and another 1, and both stop on the next number.
  void work() {
    // The painters touch only their own canvas.
    for (std::size_t i = next_++; i < jobs_.size(); i = next_++)
      pixels_[i] = jobs_[i].paint().to_rgba();
  }
  void join() {
    for (std::thread& h : helpers_) h.join();
    // The destructor joins again after finish(), and joining a thread twice throws, so the list
    // must be emptied.
    helpers_.clear();
  }

  // Keep jobs_ above pixels_: members are initialised in this order, and the second is sized from
  // the first.
  std::vector<PendingPaint> jobs_;
  std::vector<std::vector<std::uint8_t>> pixels_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> helpers_;
};

// A picture enters `pictures` and `pending` together, its job then moves into `painting`, and the
// map entry stays. The map is sorted by key, which upload_ui_pictures() relies on to resume where
// it stopped.
struct PictureCache {
  std::map<std::string, std::shared_ptr<Picture>> pictures;
  std::vector<PendingPaint> pending;
  std::unique_ptr<PaintBatch> painting;  // started ahead of need, finished by the next build
  std::string last_uploaded;             // the name upload_ui_pictures_step() sent last
};

PictureCache& cache() {
  // The handle table every picture lives in must outlive this cache: make sure it exists
  // first, so that it is destroyed after.
  static PictureCache& instance = []() -> PictureCache& {
    { const Handled first; }
    static PictureCache made;
    return made;
  }();
  return instance;
}

// A key that tells every argument apart exactly (floats by their bits).
struct Key {
  // Reads like "coin:128". The colon keeps neighbouring numbers apart, so 1 then 23 can't be
  // mistaken for 12 then 3.
  std::string text;
  explicit Key(const char* kind) : text(kind) {}
  Key& operator<<(float v) {
    // std::to_string() on a float keeps six decimals, which could give two close values the same
    // key; the bit pattern can't. Two zeros of opposite sign count as different, which costs only
    // a second picture.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    text += ':' + std::to_string(bits);
    return *this;
  }
  Key& operator<<(int v) {
    text += ':' + std::to_string(v);
    return *this;
  }
  Key& operator<<(glm::vec4 v) { return *this << v.x << v.y << v.z << v.w; }
  Key& operator<<(glm::ivec2 v) { return *this << v.x << v.y; }
};

// On a hit the paint function is dropped unused. On a miss the picture is entered before it is
// painted, so a second request in the meantime gets the same object and queues no second job.
std::shared_ptr<Picture> cached(const Key& key, glm::ivec2 size,
                                std::function<PictureCanvas()> paint) {
  PictureCache& c = cache();
  if (auto found = c.pictures.find(key.text); found != c.pictures.end()) return found->second;
  auto texture = std::make_shared<Texture>(size.x, size.y);
  auto picture = std::make_shared<Picture>(texture);
  // The texture pointer is moved only now, after the picture has been built from it; both refer to
  // the same texture, so filling it later completes the picture that callers already hold.
  c.pending.push_back(PendingPaint{std::move(paint), std::move(texture)});
  c.pictures.emplace(key.text, picture);
  return picture;
}

}  // namespace

void start_ui_pictures() {
  PictureCache& c = cache();
  // With nothing newly asked for, a batch already running is left to carry on.
  if (c.pending.empty()) return;
  // There is room for one batch. Replacing it unfinished would discard its pixels and leave its
  // textures unfilled, so this call may block until the earlier batch is done.
  if (c.painting) c.painting->finish();
  c.painting = std::make_unique<PaintBatch>(std::move(c.pending));
  // A moved-from vector has no guaranteed contents, so empty it explicitly before new requests
  // arrive.
  c.pending.clear();
}

void finish_ui_pictures() {
  // Includes whatever was asked for since the last start; if a batch was running too, it is
  // finished inside this call.
  start_ui_pictures();
  PictureCache& c = cache();
  if (!c.painting) return;
  c.painting->finish();
  // A null pointer here tells the next call that no batch is waiting.
  c.painting.reset();
}

// Counts a picture from the moment it is asked for, even if it isn't painted yet.
std::size_t ui_pictures_made() { return cache().pictures.size(); }

prepare::Step upload_ui_pictures() {
  // The position lives inside the returned step, so each step walks the cache on its own. With
  // three pictures the calls return false, false and true.
  return [last = std::string()]() mutable {
    // Repeated on every call, so pictures asked for between calls are filled before any is sent.
    finish_ui_pictures();
    const auto& pictures = cache().pictures;
    // By name, from where the last call stopped (one asked for later under an earlier name is
    // left to the level's own sending of what it has not drawn yet).
    auto it = pictures.upper_bound(last);
    if (it == pictures.end()) return true;
    if (const auto& texture = it->second->texture()) rendering::upload_ahead(*texture);
    last = it->first;
    // Reports the end together with the last picture, which spares the caller an extra empty call.
    return std::next(it) == pictures.end();
  };
}

void request_level_pictures() {
  // What the level's UI asks for (level_ui.cpp), so the splash can have it painted while it
  // shows. A picture left out here is painted by the level build instead: slower, not wrong.
  using namespace palette;
  // Each request counts only if its fill, size and corner match the later one exactly, defaults
  // included, since all of them are in the key. Otherwise an additional picture is painted and the
  // level build still has to make its own.
  for (glm::vec4 fill : {kCoral, kGreen, kCream, kSky}) (void)plate_picture(fill);
  for (glm::vec4 fill : {kSky, kGold, kCream, kCoral, glm::vec4(1, 1, 1, 0.6f)})
    (void)disc_picture(fill);
  (void)coin_picture();
  // Relies on the icons being numbered from 0 without gaps and on kLastIcon naming the last one;
  // an icon added after it is skipped until kLastIcon moves.
  for (int i = 0; i <= static_cast<int>(kLastIcon); ++i) (void)icon_picture(static_cast<Icon>(i));
  (void)choice_ring_picture();
  for (glm::vec4 fill : {kCoral, kLeaf, kSky, glm::vec4(glm::vec3(kInk), 1.0f)})
    (void)plate_picture(fill, {290, 360}, 60.0f);
  (void)plate_picture(kCream, {250, 70}, 30.0f);
  (void)plate_picture(kCreamDeep, {400, 400}, 36.0f);
  (void)plate_picture(kWhite, {410, 410}, 30.0f);
  (void)plate_picture(kWhite, {300, 300}, 28.0f);      // the showroom's photo frames
  (void)plate_picture(kCreamDeep, {264, 264}, 24.0f);  // and their empty photos
  (void)plate_picture(kCoral, {620, 120}, 50.0f);      // the showroom's banner
  (void)confetti_picture();
  (void)plate_picture(kCream, {340, 116}, 56.0f);
  (void)plate_picture(kCreamDeep, {460, 56}, 28.0f);  // the turntable's slider track
  for (glm::vec4 fill : {kGreen, kSteel}) (void)plate_picture(fill, {660, 170}, 56.0f);  // switches
  // Panel sizes are part of the key, so a panel resized in the level's UI needs the same change
  // here.
  for (glm::ivec2 size :
       {glm::ivec2(1010, 560), glm::ivec2(980, 1460), glm::ivec2(900, 440), glm::ivec2(1040, 210),
        glm::ivec2(820, 240), glm::ivec2(778, 150), glm::ivec2(860, 1000), glm::ivec2(860, 640)})
    (void)panel_picture(size, kCream);
  for (glm::vec4 colour : {kCoral, kSky, kGold, kLeaf}) (void)paint_blob_picture(colour);
  (void)progress_slot_picture(true);
  (void)progress_slot_picture(false);
  (void)done_picture();
  (void)done_picture(96);                         // the strip's ticks
  (void)plate_picture(kCream, {760, 86}, 43.0f);  // behind the station's line
  (void)hand_picture();
  (void)infinity_picture();
  (void)balloon_picture();
}

// The pattern shared by the functions below: every argument that affects the painting goes into
// the key, or two different pictures would share one entry. The lambda captures by value because
// it runs after this call has returned.
std::shared_ptr<Picture> plate_picture(glm::vec4 fill, glm::ivec2 size, float corner) {
  return cached(Key("plate") << fill << size << corner, size,
                [=] { return paint_plate(fill, size, corner); });
}
std::shared_ptr<Picture> disc_picture(glm::vec4 fill, int size) {
  return cached(Key("disc") << fill << size, {size, size}, [=] { return paint_disc(fill, size); });
}
std::shared_ptr<Picture> confetti_picture() {
  constexpr glm::ivec2 kSize{16, 24};
  return cached(Key("confetti") << kSize, kSize, [=] { return paint_confetti(kSize); });
}
// The enum's number serves as the key, which is fine because keys live only as long as the
// process; reordering the icons breaks nothing stored.
std::shared_ptr<Picture> icon_picture(Icon icon, int size) {
  return cached(Key("icon") << static_cast<int>(icon) << size, {size, size},
                [=] { return paint_icon(icon, size); });
}
std::shared_ptr<Picture> paint_blob_picture(glm::vec4 colour, int size) {
  return cached(Key("blob") << colour << size, {size, size},
                [=] { return paint_paint_blob(colour, size); });
}
std::shared_ptr<Picture> coin_picture(int size) {
  return cached(Key("coin") << size, {size, size}, [=] { return paint_coin(size); });
}
std::shared_ptr<Picture> done_picture(int size) {
  return cached(Key("done") << size, {size, size}, [=] { return paint_done(size); });
}
std::shared_ptr<Picture> hand_picture(int size) {
  return cached(Key("hand") << size, {size, size}, [=] { return paint_hand(size); });
}
std::shared_ptr<Picture> infinity_picture(glm::ivec2 size) {
  return cached(Key("infinity") << size, size, [=] { return paint_infinity(size); });
}
std::shared_ptr<Picture> balloon_picture(int size) {
  return cached(Key("balloon") << size, {size, size}, [=] { return paint_balloon(size); });
}
// The leading kind keeps a panel and a plate with equal numbers apart.
std::shared_ptr<Picture> panel_picture(glm::ivec2 size, glm::vec4 fill) {
  return cached(Key("panel") << size << fill, size, [=] { return paint_panel(size, fill); });
}
std::shared_ptr<Picture> choice_ring_picture(int size) {
  return cached(Key("choice_ring") << size, {size, size}, [=] { return paint_choice_ring(size); });
}
// The flag enters the key as 0 or 1, so the marked slot at the default size is "slot:1:160" and
// the two states are separate pictures.
std::shared_ptr<Picture> progress_slot_picture(bool selected, int size) {
  return cached(Key("slot") << static_cast<int>(selected) << size, {size, size},
                [=] { return paint_progress_slot(selected, size); });
}

}  // namespace salon::content
