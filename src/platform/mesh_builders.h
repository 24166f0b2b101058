#pragma once
// Low-poly primitives for the salon room and the dog, centred on the origin with y up. Round
// shapes have smooth normals and a seam column of duplicated vertices for their uvs; flat
// faces have their own vertices. Triangles face outward (clockwise seen from outside).

#include <glm/glm.hpp>
#include <memory>

#include "platform/rendering.h"

namespace salon::meshes {

[[nodiscard]] std::shared_ptr<Mesh> make_box(glm::vec3 size = glm::vec3(1.0f));
[[nodiscard]] std::shared_ptr<Mesh> make_sphere(float radius = 0.5f, int segments = 16,
                                                int rings = 10);
// height is the whole length along y, caps included (at least 2 × radius).
[[nodiscard]] std::shared_ptr<Mesh> make_capsule(float radius = 0.5f, float height = 2.0f,
                                                 int segments = 16, int cap_rings = 5);
// Base at y = -height / 2, tip at +height / 2, with a base cap.
[[nodiscard]] std::shared_ptr<Mesh> make_cone(float radius = 0.5f, float height = 1.0f,
                                              int segments = 16);
[[nodiscard]] std::shared_ptr<Mesh> make_cylinder(float radius = 0.5f, float height = 1.0f,
                                                  int segments = 16);
// In the xy plane, facing -z: a camera looking along +z sees its front, uv (0, 0) bottom left.
[[nodiscard]] std::shared_ptr<Mesh> make_quad(glm::vec2 size = glm::vec2(1.0f));

// Adds a part to a mesh being assembled: moved by transform, tinted by color (vertex colours),
// and, when bone >= 0, bound wholly to that bone. Lets content build one mesh (one draw) from
// many shapes, or a dog skinned part by part.
struct PartOptions {
  glm::mat4 transform{1.0f};
  glm::vec4 color{1.0f};
  int bone = -1;
};
void append_part(Mesh& into, const Mesh& part, const PartOptions& options = {});

}  // namespace salon::meshes
