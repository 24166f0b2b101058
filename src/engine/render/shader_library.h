#pragma once
// The renderer's GLSL ES programs: lit (toon ramp) or unlit, plain or skinned, with or
// without a texture and an alpha cutoff, placed in the world or turned to face the camera. Every
// pixel pays for what its program does on a software GPU, so each program does only what its
// material needs. Compiled on first use; a compile failure is a bug in our sources, so it asserts
// with the GL log.

#include <array>

#include "engine/backend/gl_objects.h"

namespace salon::engine {

// Vertex attribute slots shared by every program and mesh.
namespace attribute {
inline constexpr GLuint kPosition = 0;
inline constexpr GLuint kNormal = 1;
inline constexpr GLuint kUv = 2;
inline constexpr GLuint kColor = 3;
inline constexpr GLuint kBoneIndices = 4;
inline constexpr GLuint kBoneWeights = 5;
// Instanced draws: a mat4 per instance in slots 6 to 9 (one column each). Outside them the
// slots hold the identity as constant attributes.
inline constexpr GLuint kInstance = 6;
}  // namespace attribute

struct ShaderProgram {
  GlProgram program;
  GLint model = -1;
  GLint view_projection = -1;
  GLint normal_matrix = -1;
  GLint color = -1;
  GLint texture = -1;
  GLint ramp = -1;  // threshold, half width of the soft edge, alpha cutoff, opaque flag
  GLint to_light = -1;
  GLint light_color = -1;
  GLint ambient = -1;
  GLint bones = -1;
  GLint camera_axes = -1;
};

struct ShaderVariant {
  bool lit = false;
  bool skinned = false;
  bool textured = false;   // samples the main texture (else the material is plain colour)
  bool cutoff = false;     // discards pixels under the alpha cutoff
  bool billboard = false;  // turned to face the camera
};

class ShaderLibrary {
 public:
  [[nodiscard]] const ShaderProgram& get(const ShaderVariant& variant);

 private:
  std::array<ShaderProgram, 32> programs_;
};

}  // namespace salon::engine
