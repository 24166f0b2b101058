#pragma once
// A small drawing surface for the UI's procedural pictures: anti-aliased shapes (rounded
// rectangles, circles, rings, thick lines, triangles) composited over each other in pixel
// coordinates with y up, then turned into a Picture. Shapes are signed distance fields, so
// every edge gets one pixel of smoothing at any size.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/rendering.h"

namespace salon::content {

class PictureCanvas {
 public:
  PictureCanvas(int width, int height);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // Centre, half size, corner radius; the outline (if any) is drawn inside the shape's edge.
  void rounded_rect(glm::vec2 centre, glm::vec2 half, float radius, glm::vec4 fill,
                    glm::vec4 outline = {}, float outline_width = 0.0f);
  void circle(glm::vec2 centre, float radius, glm::vec4 fill, glm::vec4 outline = {},
              float outline_width = 0.0f);
  void ring(glm::vec2 centre, float radius, float thickness, glm::vec4 colour);
  // A line with round caps.
  void line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 colour);
  // A polyline with round joints.
  void polyline(std::span<const glm::vec2> points, float thickness, glm::vec4 colour);
  void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 colour, float rounding = 0.0f);
  // An arc of a ring from angle a0 to a1 (radians, counter-clockwise from +x).
  void arc(glm::vec2 centre, float radius, float thickness, float a0, float a1, glm::vec4 colour);

  // Straight alpha, bottom row first, ready for the UI.
  [[nodiscard]] std::vector<std::uint8_t> to_rgba() const;
  [[nodiscard]] std::shared_ptr<Texture> to_texture() const;
  [[nodiscard]] std::shared_ptr<Picture> to_picture() const;

 private:
  // Paints `colour` over the pixels for which `distance` (negative inside) gives coverage,
  // limited to a bounding box to keep big canvases cheap.
  template <class Sdf>
  void paint(glm::vec2 box_min, glm::vec2 box_max, glm::vec4 colour, Sdf distance);

  int width_;
  int height_;
  std::vector<glm::vec4> pixels_;  // premultiplied while drawing
};

}  // namespace salon::content
