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
  // Only this part (x, y, width, height) is drawn, the view laid out as for the whole;
  // all of it when empty.
  glm::ivec4 clip{0};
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
  void release_vertex_arrays() {
    own_arrays_.clear();
    own_instanced_arrays_.clear();
  }

 private:
  void draw_call(const DrawList& list, const DrawCall& call, const glm::mat4& view_projection,
                 const glm::mat3& camera_axes);
  void draw_instanced(const DrawCall& call, const GpuMesh& gpu, const DrawList& list);
  [[nodiscard]] GLuint vertex_array(const GpuMesh& gpu);
  // The mesh's arrays with the instance matrices as well, set up once (see GpuMesh).
  [[nodiscard]] GLuint instanced_vertex_array(const GpuMesh& gpu);

  // What this pass has set since its list began, so that a run of like calls sets it once:
  // state changes and the list's own uniforms are most of a frame's GL calls, and each call
  // has a cost of its own in a browser. Forgotten at each list's start, as other drawing may
  // have changed any of it in between.
  struct Bound {
    GLuint program = 0;
    GLuint texture = 0;
    GLuint vertex_array = 0;
    int cull = -1;  // -1 unknown, else 0 or 1; likewise below
    int front_ccw = -1;
    int depth_test = -1;
    bool texture_known = false;
    bool vertex_array_known = false;
    std::vector<GLuint> with_list_uniforms;  // programs holding this list's uniforms
  };
  void use_program(const ShaderProgram& program, const DrawList& list,
                   const glm::mat4& view_projection, const glm::mat3& camera_axes, bool lit,
                   bool billboard);
  void set_depth_test(bool on);

  VertexArrays arrays_;
  ShaderLibrary shaders_;
  Bound bound_;
  GlBuffer instance_buffer_;  // the instance matrices of the current instanced draw
  std::unordered_map<const GpuMesh*, GlVertexArray> own_arrays_;
  std::unordered_map<const GpuMesh*, GlVertexArray> own_instanced_arrays_;
  std::vector<const DrawCall*> opaque_;  // this draw's opaque calls, near to far
  int draw_calls_ = 0;
};

}  // namespace salon::engine
