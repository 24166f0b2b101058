/*
 * Builds the basic shapes, centred on the origin, and joins meshes into one. Each make_ function
 * adds vertices to a Builder, links them by the indices it hands back, and ends with finish().
 * Round shapes are rows of vertices running round the y axis, joined by stitch_rows(), with cap()
 * closing flat ends. Triangles run clockwise seen from their front, and new shapes must keep to
 * that. append_part() works on finished meshes, growing the target's lists together so their
 * counts still match.
 */
#include "platform/mesh_builders.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "platform/assert.h"

namespace salon::meshes {
namespace {

struct Builder {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
  }

  // A grid of rows × (columns + 1) vertices already added from `first`, row by row, each row
  // running round the y axis. Row r + 1 lies below row r. Rows that shrink to a point (poles)
  // get no degenerate triangles.
  void stitch_rows(std::uint32_t first, int rows, int columns, bool top_is_point,
                   bool bottom_is_point) {
    // A row has one vertex more than it has columns: the last repeats the first position so that u
    // can end at 1 instead of jumping back to 0. With 8 columns, row 2, column 3 is first + 21.
    const auto at = [&](int r, int c) {
      return first + static_cast<std::uint32_t>(r * (columns + 1) + c);
    };
    for (int r = 0; r + 1 < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const std::uint32_t a = at(r, c), d = at(r, c + 1), b = at(r + 1, c), e = at(r + 1, c + 1);
        // In a top pole row a and d are the same point, so this half of the cell would have no
        // area.
        if (!(top_is_point && r == 0)) triangle(a, d, b);
        // Likewise b and e coincide in a bottom pole row; r + 2 == rows picks the last band. A
        // sphere of 8 segments and 4 rings ends up with 64 - 16 = 48 triangles.
        if (!(bottom_is_point && r + 2 == rows)) triangle(d, e, b);
      }
    }
  }

  // A flat disc at height y facing up (+y) or down.
  void cap(float radius, float y, int segments, bool up) {
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    // The disc has vertices of its own even where a side wall shares the rim, because its normals
    // point straight up or down and the edge must stay sharp.
    const std::uint32_t centre = vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    const std::uint32_t ring = static_cast<std::uint32_t>(positions.size());
    // The closing vertex repeats the first, so p + 1 below needs no wrap-around.
    for (int j = 0; j <= segments; ++j) {
      const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
      const glm::vec2 c(std::cos(phi), std::sin(phi));
      vertex({radius * c.x, y, radius * c.y}, n, 0.5f + 0.5f * c);
    }
    for (int j = 0; j < segments; ++j) {
      const std::uint32_t p = ring + static_cast<std::uint32_t>(j);
      // The rim order flips with the side the disc faces, to match its normal.
      if (up)
        triangle(centre, p + 1, p);
      else
        triangle(centre, p, p + 1);
    }
  }

  // Moves the lists out, so a builder is good for one mesh.
  [[nodiscard]] std::shared_ptr<Mesh> finish() {
    auto mesh = std::make_shared<Mesh>();
    mesh->set_positions(std::move(positions));
    mesh->set_normals(std::move(normals));
    mesh->set_uvs(std::move(uvs));
    mesh->set_indices(std::move(indices));
    return mesh;
  }
};

// Angle 0 is +x and a quarter turn is +z; stitch_rows() and cap() rely on this direction for their
// winding.
glm::vec3 around_y(float phi) { return {std::cos(phi), 0.0f, std::sin(phi)}; }

float column_angle(int j, int segments) {
  return glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
}

// Fewer than 3 segments enclose no volume, and the callers divide by both numbers.
void check_segments(int segments, int rings) {
  SALON_ASSERT(segments >= 3 && rings >= 1, "round shapes need at least 3 segments and 1 ring");
}

}  // namespace

std::shared_ptr<Mesh> make_box(glm::vec3 size) {
  struct Face {
    glm::vec3 normal, up;
  };
  // The top and bottom faces take their up from z, since a y up would be parallel to the normal
  // and give a zero cross product.
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}};
  Builder b;
  const glm::vec3 half = size * 0.5f;
  for (const Face& f : faces) {
    // Seen from outside (looking along -normal) `right` points right, so the quad below runs
    // clockwise from its front.
    const glm::vec3 right = glm::cross(f.normal, f.up);
    // The sum has ±1 in each axis, so scaling by half lands on a corner: for size (2, 4, 6), the
    // top right of the -z face is (1, 2, -3).
    auto corner = [&](float x, float y) { return (f.normal + right * x + f.up * y) * half; };
    // Four vertices per face, 24 in all, since neighbouring faces need different normals at a
    // shared corner.
    const std::uint32_t bl = b.vertex(corner(-1, -1), f.normal, {0, 0});
    const std::uint32_t tl = b.vertex(corner(-1, 1), f.normal, {0, 1});
    const std::uint32_t tr = b.vertex(corner(1, 1), f.normal, {1, 1});
    const std::uint32_t br = b.vertex(corner(1, -1), f.normal, {1, 0});
    b.triangle(bl, tl, tr);
    b.triangle(bl, tr, br);
  }
  return b.finish();
}

std::shared_ptr<Mesh> make_sphere(float radius, int segments, int rings) {
  check_segments(segments, rings);
  Builder b;
  for (int i = 0; i <= rings; ++i) {
    // Runs from 0 at the top pole to pi at the bottom, giving the top-down row order that
    // stitch_rows() expects.
    const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      const glm::vec3 n = around_y(column_angle(j, segments)) * std::sin(theta) +
                          glm::vec3(0.0f, std::cos(theta), 0.0f);
      b.vertex(n * radius, n,
               {static_cast<float>(j) / segments, 1.0f - static_cast<float>(i) / rings});
    }
  }
  b.stitch_rows(0, rings + 1, segments, true, true);
  return b.finish();
}

std::shared_ptr<Mesh> make_capsule(float radius, float height, int segments, int cap_rings) {
  check_segments(segments, cap_rings);
  // The height includes both caps: height 2 with radius 0.5 leaves a half body of 0.5. A height
  // below twice the radius leaves no body, and the result is a sphere of that radius.
  const float half_body = std::max(height * 0.5f - radius, 0.0f);
  const float half_total = half_body + radius;
  Builder b;
  // Two hemispheres of cap_rings + 1 rows each; the band between their equators is the body.
  const int rows = 2 * (cap_rings + 1);
  for (int r = 0; r < rows; ++r) {
    const bool top = r <= cap_rings;
    const int k = top ? r : r - (cap_rings + 1);
    // The top half covers 0 to a quarter turn and the bottom half goes on to a half turn. With 4
    // cap rings, rows 4 and 5 both sit at the equator angle and differ only in y_offset.
    const float theta = glm::half_pi<float>() * (static_cast<float>(k) / cap_rings + (top ? 0 : 1));
    const float y_offset = top ? half_body : -half_body;
    for (int j = 0; j <= segments; ++j) {
      const glm::vec3 n = around_y(column_angle(j, segments)) * std::sin(theta) +
                          glm::vec3(0.0f, std::cos(theta), 0.0f);
      const glm::vec3 p = n * radius + glm::vec3(0.0f, y_offset, 0.0f);
      // v follows the real height rather than the row number, so the texture is not squeezed into
      // the caps. In the example of height 2 and radius 0.5, the upper equator at y = 0.5 gets
      // 0.75.
      b.vertex(p, n, {static_cast<float>(j) / segments, (p.y + half_total) / (2 * half_total)});
    }
  }
  b.stitch_rows(0, rows, segments, true, true);
  return b.finish();
}

std::shared_ptr<Mesh> make_cone(float radius, float height, int segments) {
  check_segments(segments, 1);
  Builder b;
  const float half = height * 0.5f;
  // The side's normal leans up by the slope: radial part ∝ height, vertical part ∝ radius.
  auto side_normal = [&](float phi) {
    // For radius 3 and height 4 this is 0.8 outward and 0.6 up, at right angles to the slope,
    // which goes 3 in for 4 up.
    return glm::normalize(around_y(phi) * height + glm::vec3(0.0f, radius, 0.0f));
  };
  const std::uint32_t base = static_cast<std::uint32_t>(b.positions.size());
  for (int j = 0; j <= segments; ++j) {
    const float phi = column_angle(j, segments);
    b.vertex(around_y(phi) * radius + glm::vec3(0.0f, -half, 0.0f), side_normal(phi),
             {static_cast<float>(j) / segments, 0.0f});
  }
  for (int j = 0; j < segments; ++j) {
    // A tip vertex per side face, with the normal halfway round it.
    const float mid = glm::two_pi<float>() * (static_cast<float>(j) + 0.5f) / segments;
    const std::uint32_t tip = b.vertex({0.0f, half, 0.0f}, side_normal(mid),
                                       {(static_cast<float>(j) + 0.5f) / segments, 1.0f});
    const std::uint32_t p = base + static_cast<std::uint32_t>(j);
    b.triangle(tip, p + 1, p);
  }
  b.cap(radius, -half, segments, false);
  return b.finish();
}

std::shared_ptr<Mesh> make_cylinder(float radius, float height, int segments) {
  check_segments(segments, 1);
  Builder b;
  const float half = height * 0.5f;
  for (int row = 0; row < 2; ++row) {
    const float y = row == 0 ? half : -half;
    for (int j = 0; j <= segments; ++j) {
      const glm::vec3 n = around_y(column_angle(j, segments));
      b.vertex(n * radius + glm::vec3(0.0f, y, 0.0f), n,
               {static_cast<float>(j) / segments, row == 0 ? 1.0f : 0.0f});
    }
  }
  // Neither row is a point, so both triangles of every cell are kept.
  b.stitch_rows(0, 2, segments, false, false);
  b.cap(radius, half, segments, true);
  b.cap(radius, -half, segments, false);
  return b.finish();
}

std::shared_ptr<Mesh> make_quad(glm::vec2 size) {
  Builder b;
  // The front faces -z, towards a camera that looks along +z; the winding below agrees.
  const glm::vec3 n(0.0f, 0.0f, -1.0f);
  const glm::vec2 h = size * 0.5f;
  const std::uint32_t bl = b.vertex({-h.x, -h.y, 0.0f}, n, {0, 0});
  const std::uint32_t tl = b.vertex({-h.x, h.y, 0.0f}, n, {0, 1});
  const std::uint32_t tr = b.vertex({h.x, h.y, 0.0f}, n, {1, 1});
  const std::uint32_t br = b.vertex({h.x, -h.y, 0.0f}, n, {1, 0});
  b.triangle(bl, tl, tr);
  b.triangle(bl, tr, br);
  return b.finish();
}

namespace {

// Appends `count` entries of the part's list (or `fallback` where it has none) to `into`,
// first filling `into` up to `existing` entries if it had no such list yet.
template <class T, class F>
void merge(std::vector<T>& into, const std::vector<T>& part, std::size_t existing,
           std::size_t count, T fallback, F convert) {
  // With 4 vertices already there, no uvs yet, and a part of 3 that has them, this makes 4
  // fallback entries before the part's 3 are added.
  into.resize(existing, fallback);
  for (std::size_t i = 0; i < count; ++i)
    into.push_back(i < part.size() ? convert(part[i]) : fallback);
}

}  // namespace

void append_part(Mesh& into, const Mesh& part, const PartOptions& options) {
  SALON_ASSERT(options.bone < 256, "bone indices run from 0 to 255");
  // Read before the positions are replaced: the later lists and the index offset all need the old
  // count.
  const std::size_t existing = into.vertex_count();
  const std::size_t count = part.vertex_count();
  // The inverse transpose keeps normals at right angles to surfaces under uneven scaling, where
  // the plain matrix would tilt them.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(options.transform)));
  auto same = [](const auto& v) { return v; };

  std::vector<glm::vec3> positions = into.positions();
  merge(positions, part.positions(), existing, count, glm::vec3(0.0f),
        [&](glm::vec3 p) { return glm::vec3(options.transform * glm::vec4(p, 1.0f)); });
  into.set_positions(std::move(positions));

  // A list that neither mesh has stays empty. If either has it, the result needs an entry for
  // every vertex, or validate() would refuse the mesh.
  if (!into.normals().empty() || !part.normals().empty()) {
    std::vector<glm::vec3> normals = into.normals();
    merge(normals, part.normals(), existing, count, glm::vec3(0.0f, 1.0f, 0.0f), [&](glm::vec3 n) {
      const glm::vec3 t = normal_matrix * n;
      const float len = glm::length(t);
      return len > 1e-12f ? t / len : n;
    });
    into.set_normals(std::move(normals));
  }
  if (!into.uvs().empty() || !part.uvs().empty()) {
    std::vector<glm::vec2> uvs = into.uvs();
    merge(uvs, part.uvs(), existing, count, glm::vec2(0.0f), same);
    into.set_uvs(std::move(uvs));
  }
  // A tint other than white forces a colour list even when neither mesh has one; the vertices
  // already there get white and look the same.
  if (!into.colors().empty() || !part.colors().empty() || options.color != glm::vec4(1.0f)) {
    std::vector<glm::vec4> colors = into.colors();
    colors.resize(existing, glm::vec4(1.0f));
    for (std::size_t i = 0; i < count; ++i)
      colors.push_back((i < part.colors().size() ? part.colors()[i] : glm::vec4(1.0f)) *
                       options.color);
    into.set_colors(std::move(colors));
  }
  if (into.skinned() || part.skinned() || options.bone >= 0) {
    std::vector<glm::u8vec4> bones = into.bone_indices();
    std::vector<glm::vec4> weights = into.bone_weights();
    // A given bone takes the whole part rigidly with full weight, replacing any bones the part
    // had. A negative one keeps the part's own bone numbers unchanged, so they must already mean
    // the same bones in the target.
    if (options.bone >= 0) {
      bones.resize(existing, glm::u8vec4(0));
      weights.resize(existing, glm::vec4(0.0f));
      bones.insert(bones.end(), count,
                   glm::u8vec4(static_cast<std::uint8_t>(options.bone), 0, 0, 0));
      weights.insert(weights.end(), count, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
      // Vertices with no bones keep all-zero weights: they stay where they were built.
      merge(bones, part.bone_indices(), existing, count, glm::u8vec4(0), same);
      merge(weights, part.bone_weights(), existing, count, glm::vec4(0.0f), same);
    }
    into.set_bones(std::move(bones), std::move(weights));
  }

  // A mirroring transform would turn the part inside out; swapping two corners keeps the
  // triangles facing outward.
  const bool mirrored = glm::determinant(glm::mat3(options.transform)) < 0.0f;
  // Part indices count from its own first vertex: after 24 existing vertices, its index 5 becomes
  // 29.
  const auto offset = static_cast<std::uint32_t>(existing);
  std::vector<std::uint32_t> indices = into.indices();
  const auto& source = part.indices();
  indices.reserve(indices.size() + source.size());
  for (std::size_t t = 0; t + 2 < source.size(); t += 3) {
    indices.push_back(source[t] + offset);
    // Corners 0, 1, 2 are written as 0, 2, 1 when mirrored.
    indices.push_back(source[mirrored ? t + 2 : t + 1] + offset);
    indices.push_back(source[mirrored ? t + 1 : t + 2] + offset);
  }
  into.set_indices(std::move(indices));
}

}  // namespace salon::meshes
