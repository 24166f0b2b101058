#pragma once
// A view resolved for drawing: each item's GL copies (held, so they outlive the scene and stay
// as they were), its material's values, and its matrices, bones and instances copied out.
// Made on the main thread; drawn by any context that shares the main context's objects.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gpu_cache.h"
#include "engine/render/shader_library.h"
#include "engine/render/view.h"

namespace salon::engine {

struct DrawCall {
  std::shared_ptr<const GpuMesh> mesh;
  std::shared_ptr<const GpuTexture> texture;  // null: untextured (a program that samples nothing)
  ShaderVariant variant;
  bool blended = false;  // drawn in the second pass, in order
  bool depth_test = true;
  bool cull = true;
  bool front_ccw = false;  // a mirroring model matrix turns the front faces around
  glm::vec4 color{1.0f};
  glm::vec4 ramp{0.0f};  // threshold, soft edge half width, alpha cutoff, 1 when opaque
  glm::mat4 model{1.0f};
  glm::mat3 normal_matrix{1.0f};
  std::uint32_t first_bone = 0;
  std::uint32_t bone_count = 0;  // 0: drawn unskinned
  std::uint32_t first_instance = 0;
  std::uint32_t instance_count = 0;  // 0: one plain draw
  // How far from the camera the mesh's bounding sphere begins; infinity for a mesh around
  // the camera (a room) or drawn in many places: the opaque pass goes near to far by it.
  float near_depth = 0.0f;
};

struct DrawList {
  glm::mat4 view{1.0f};
  Projection projection;
  ClearMode clear_mode = ClearMode::ColorAndDepth;
  glm::vec4 clear_color{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec3 to_light{0.0f, 1.0f, 0.0f};  // unit length
  glm::vec3 light_color{1.0f};
  glm::vec3 ambient{1.0f};
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  std::vector<DrawCall> calls;
  std::vector<glm::mat4> bones;
  std::vector<glm::mat4> instances;

  // Lets go of the GL copies, keeping the memory for the next list.
  void clear() {
    calls.clear();
    bones.clear();
    instances.clear();
  }
};

}  // namespace salon::engine
