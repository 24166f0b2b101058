/*
 * Rasterises simple shapes into a grid of float pixels and turns the result into bytes, a texture
 * or a picture. Each shape method passes a bounding box and a signed distance function, negative
 * inside, to paint, which blends the colour over what earlier calls left in pixels_. Call order is
 * therefore stacking order. Colours arrive with straight alpha, are held premultiplied while
 * drawing, and are divided back out by to_rgba, on which to_texture and to_picture rest.
 */
#include "content/picture_canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/assert.h"

namespace salon::content {
namespace {

// Signed distance to a rounded box centred on the origin: the box is shrunk by radius, measured,
// then grown back. With half (10, 5), radius 2 and p (12, 0), q is (4, -3) and the result 4 + 0 -
// 2 = 2, the gap to the right edge.
float box_distance(glm::vec2 p, glm::vec2 half, float radius) {
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment_distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a, ba = b - a;
  const float len2 = glm::dot(ba, ba);
  // h is how far along the segment the nearest point lies, clamped so that points past an end
  // measure to that end; this gives strokes their round caps. Equal end points would divide by
  // zero, so h stays 0 and the distance is to a.
  const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(pa - ba * h);
}

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

PictureCanvas::PictureCanvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height, glm::vec4(0.0f)) {
  SALON_ASSERT(width > 0 && height > 0, "a picture needs a positive size");
}

template <class Sdf>
void PictureCanvas::paint(glm::vec2 box_min, glm::vec2 box_max, glm::vec4 colour, Sdf distance) {
  if (colour.w <= 0.0f) return;
  // The 2 pixel margin leaves room for the smoothed edge. A box wholly off the canvas ends up as
  // an empty range, so nothing is drawn.
  const int x0 = std::max(0, static_cast<int>(std::floor(box_min.x)) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(box_min.y)) - 2);
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(box_max.x)) + 2);
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(box_max.y)) + 2);
  const glm::vec4 premultiplied(glm::vec3(colour) * colour.w, colour.w);
  const glm::vec4 full = premultiplied;
  const float keep = 1.0f - colour.w;
  for (int y = y0; y <= y1; ++y) {
    glm::vec4* row = &pixels_[static_cast<std::size_t>(y) * width_];
    const float py = static_cast<float>(y) + 0.5f;
    for (int x = x0; x <= x1;) {
      const float d = distance(glm::vec2(static_cast<float>(x) + 0.5f, py));
      // Distances change by at most one per pixel, so |d| - 1.5 more pixels along the row
      // are as wholly inside or outside as this one (a pixel of margin for rounding).
      const int run = std::min(x1 - x, std::max(0, static_cast<int>(std::abs(d) - 1.5f)));
      // At d = -5.2, run is int(3.7) = 3, so this pixel and up to three more are filled from one
      // distance.
      if (d <= -0.5f) {
        for (int i = x; i <= x + run; ++i) row[i] = full + row[i] * keep;
        x += run + 1;
      } else if (d >= 0.5f) {
        x += run + 1;
      } else {
        // Coverage falls from 1 to 0 as d goes from -0.5 to 0.5; at d = 0.25 a quarter of the
        // colour goes on.
        const float coverage = 0.5f - d;
        glm::vec4& dst = row[x];
        dst = premultiplied * coverage + dst * (1.0f - colour.w * coverage);
        ++x;
      }
    }
  }
}

void PictureCanvas::rounded_rect(glm::vec2 centre, glm::vec2 half, float radius, glm::vec4 fill,
                                 glm::vec4 outline, float outline_width) {
  // A larger radius would shrink the box past nothing; half (10, 5) with radius 20 is cut to 5,
  // which gives a pill.
  radius = std::min(radius, std::min(half.x, half.y));
  const auto outer = [=](glm::vec2 p) { return box_distance(p - centre, half, radius); };
  if (outline_width > 0.0f) {
    // The outline colour covers the whole shape and the fill goes over its middle, so a
    // translucent fill lets the outline colour show through.
    paint(centre - half, centre + half, outline, outer);
    const glm::vec2 inner_half = glm::max(half - glm::vec2(outline_width), glm::vec2(0.0f));
    const float inner_radius = std::max(0.0f, radius - outline_width);
    paint(centre - inner_half, centre + inner_half, fill,
          [=](glm::vec2 p) { return box_distance(p - centre, inner_half, inner_radius); });
  } else {
    paint(centre - half, centre + half, fill, outer);
  }
}

void PictureCanvas::circle(glm::vec2 centre, float radius, glm::vec4 fill, glm::vec4 outline,
                           float outline_width) {
  const glm::vec2 r(radius);
  if (outline_width > 0.0f) {
    paint(centre - r, centre + r, outline,
          [=](glm::vec2 p) { return glm::length(p - centre) - radius; });
    const float inner = std::max(0.0f, radius - outline_width);
    paint(centre - r, centre + r, fill,
          [=](glm::vec2 p) { return glm::length(p - centre) - inner; });
  } else {
    paint(centre - r, centre + r, fill,
          [=](glm::vec2 p) { return glm::length(p - centre) - radius; });
  }
}

void PictureCanvas::ring(glm::vec2 centre, float radius, float thickness, glm::vec4 colour) {
  const glm::vec2 r(radius + thickness);
  // The band is centred on radius and reaches half the thickness to either side.
  paint(centre - r, centre + r, colour,
        [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; });
}

void PictureCanvas::line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 colour) {
  const glm::vec2 pad(thickness);
  paint(glm::min(a, b) - pad, glm::max(a, b) + pad, colour,
        [=](glm::vec2 p) { return segment_distance(p, a, b) - thickness * 0.5f; });
}

void PictureCanvas::polyline(std::span<const glm::vec2> points, float thickness, glm::vec4 colour) {
  if (points.size() < 2) return;
  glm::vec2 lo = points[0], hi = points[0];
  for (glm::vec2 p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const glm::vec2 pad(thickness);
  // One pass over the union, so overlapping joints do not darken translucent strokes.
  paint(lo - pad, hi + pad, colour, [=](glm::vec2 p) {
    float d = 1e9f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      d = std::min(d, segment_distance(p, points[i], points[i + 1]));
    return d - thickness * 0.5f;
  });
}

void PictureCanvas::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 colour,
                             float rounding) {
  if (cross2(b - a, c - a) < 0.0f) std::swap(b, c);  // counter-clockwise, so inside is positive
  const glm::vec2 pad(rounding + 1.0f);
  paint(glm::min(a, glm::min(b, c)) - pad, glm::max(a, glm::max(b, c)) + pad, colour,
        [=](glm::vec2 p) {
          const float edge = std::min(
              {segment_distance(p, a, b), segment_distance(p, b, c), segment_distance(p, c, a)});
          const bool inside = cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f &&
                              cross2(a - c, p - c) >= 0.0f;
          // edge has no sign of its own, so the side test supplies it. Subtracting rounding pushes
          // the border outwards: the triangle grows by that much and its corners turn round.
          return (inside ? -edge : edge) - rounding;
        });
}

void PictureCanvas::arc(glm::vec2 centre, float radius, float thickness, float a0, float a1,
                        glm::vec4 colour) {
  const glm::vec2 r(radius + thickness);
  const float span = a1 - a0;
  paint(centre - r, centre + r, colour, [=](glm::vec2 p) {
    const glm::vec2 d = p - centre;
    float angle = std::atan2(d.y, d.x) - a0;
    // Wraps the angle into one turn counted from a0, so a sweep may cross the seam of atan2: with
    // a0 = 3 and a1 = 4, a point at -3 gives -6, wrapped to about 0.28, inside the span of 1. a1
    // must not be below a0, or just the end caps are painted.
    angle -= glm::two_pi<float>() * std::floor(angle / glm::two_pi<float>());
    if (angle <= span) return std::abs(glm::length(d) - radius) - thickness * 0.5f;
    // Outside the sweep: distance to the nearer round end cap.
    const glm::vec2 e0 = centre + radius * glm::vec2(std::cos(a0), std::sin(a0));
    const glm::vec2 e1 = centre + radius * glm::vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - thickness * 0.5f;
  });
}

namespace {
// 0..1 to 0..255, rounded to nearest; inline because it runs four times per pixel.
inline std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

std::vector<std::uint8_t> PictureCanvas::to_rgba() const {
  std::vector<std::uint8_t> rgba(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const glm::vec4 p = pixels_[i];
    // Back to straight alpha; fully clear pixels keep the colour of nothing (white) so
    // bilinear filtering at edges does not darken them.
    const bool clear = p.w <= 1e-4f;
    // A pixel holding (0.25, 0, 0, 0.5) becomes red 128 and alpha 128. The clear test also keeps a
    // zero alpha out of the division.
    rgba[i * 4 + 0] = clear ? 255 : to_byte(p.x / p.w);
    rgba[i * 4 + 1] = clear ? 255 : to_byte(p.y / p.w);
    rgba[i * 4 + 2] = clear ? 255 : to_byte(p.z / p.w);
    rgba[i * 4 + 3] = to_byte(p.w);
  }
  return rgba;
}

std::shared_ptr<Texture> PictureCanvas::to_texture() const {
  auto texture = std::make_shared<Texture>();
  texture->assign(width_, height_, to_rgba());
  return texture;
}

std::shared_ptr<Picture> PictureCanvas::to_picture() const {
  return std::make_shared<Picture>(to_texture());
}

}  // namespace salon::content
