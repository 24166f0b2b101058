#pragma once
// What one camera draws: its matrices, how the target is cleared, the light and the items.
// The renderer takes this and never looks at the scene graph.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "platform/rendering.h"

namespace salon::engine {

struct Projection {
  bool orthographic = false;
  float fov_y_degrees = 60.0f;  // perspective: full vertical field of view
  float half_height = 5.0f;     // orthographic: half the view's height in world units
  float near_plane = 0.3f;
  float far_plane = 1000.0f;
};

enum class ClearMode { ColorAndDepth, DepthOnly, Nothing };

// One soft directional light plus ambient. The lit side of a toon surface shows its colour ×
// light colour, the shadow side its colour × ambient: a soft tint, never black.
struct Lighting {
  glm::vec3 direction{-0.35f, -0.8f, 0.5f};  // the way the light travels, in world space
  glm::vec3 color{1.0f};
  glm::vec3 ambient{0.74f, 0.72f, 0.84f};
};

struct DrawItem {
  const Mesh* mesh = nullptr;  // non-owning: both must outlive the render call
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  // Skinned meshes: one matrix per bone, each from bind pose to posed, in the mesh's space.
  std::span<const glm::mat4> bones;
  // When set, the mesh is drawn once per matrix, as model × instance, in one call (unskinned
  // meshes only). Instances should keep their scale uniform and unmirrored: the normals follow
  // their linear part and the front faces follow the model matrix alone.
  std::span<const glm::mat4> instances;
};

struct View {
  glm::mat4 view{1.0f};  // from view_matrix()
  Projection projection;
  ClearMode clear = ClearMode::ColorAndDepth;
  glm::vec4 clear_color{0.0f, 0.0f, 0.0f, 1.0f};  // drawn opaque: alpha is always 1
  Lighting lighting;
  // Part of the target drawn, as fractions of its size: x, y, width, height from bottom left.
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  std::vector<DrawItem> items;
};

// The most bones one skinned draw takes.
inline constexpr int kMaxBones = 32;

// inverse(camera world) with z negated: the camera looks along its local +z, x right, y up,
// while GL's eye space looks along -z. camera_world should be rigid (no scale).
[[nodiscard]] glm::mat4 view_matrix(const glm::mat4& camera_world);
[[nodiscard]] glm::mat4 view_matrix(glm::vec3 position, glm::quat rotation);
// aspect = width / height of the drawn area.
[[nodiscard]] glm::mat4 projection_matrix(const Projection& projection, float aspect);
// The vertical angle a perspective view uses on a target of this width / height: its own,
// widened on targets narrower than the reference portrait screen, so that a tall phone sees at
// least as much to the sides as the reference screen (the UI canvas fits that width too).
[[nodiscard]] float fitted_fov_y(float fov_y_degrees, float aspect);

}  // namespace salon::engine
