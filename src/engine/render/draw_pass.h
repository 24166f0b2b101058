#pragma once
// Draws resolved lists with one context's own GL state. Contexts that share objects still
// each need their own programs (uniform values live in the program, which sharing would
// share), vertex arrays, constant attributes and instance buffer. Opaque calls
// go first, near to far (depth tested); then the blended ones in order, alpha blended with
// destination alpha kept (depth tested without writing depth unless they are UI).

#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "engine/backend/gl_objects.h"
#include "engine/render/draw_list.h"
#include "engine/render/shader_library.h"

namespace salon::engine {

struct Surface {
  GLuint framebuffer = 0;
  glm::ivec2 size{0};
};

class DrawPass {
 public:
  // The main context draws with the cache's vertex arrays; another context builds its own.
  enum class VertexArrays { FromCache, Own };
  // The context must be current, and stay current whenever the pass is used.
  explicit DrawPass(VertexArrays arrays);
  DrawPass(const DrawPass&) = delete;
  DrawPass& operator=(const DrawPass&) = delete;

  void draw(const DrawList& list, Surface surface);
  [[nodiscard]] int draw_calls() const { return draw_calls_; }
  // Own vertex arrays point at buffers their list holds: drop them before the list goes.
  void release_vertex_arrays() { own_arrays_.clear(); }

 private:
  void draw_call(const DrawList& list, const DrawCall& call, const glm::mat4& view_projection,
                 const glm::mat3& camera_axes);
  void draw_instanced(const DrawCall& call, const GpuMesh& gpu, const DrawList& list);
  [[nodiscard]] GLuint vertex_array(const GpuMesh& gpu);

  VertexArrays arrays_;
  ShaderLibrary shaders_;
  GlBuffer instance_buffer_;  // the instance matrices of the current instanced draw
  std::unordered_map<const GpuMesh*, GlVertexArray> own_arrays_;
  std::vector<const DrawCall*> opaque_;  // this draw's opaque calls, near to far
  int draw_calls_ = 0;
};

}  // namespace salon::engine
