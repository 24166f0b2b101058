/*
 * Draws a resolved list into one rectangle of a framebuffer: it sets the area and clears, draws
 * the opaque calls sorted by distance, then the blended ones in list order. Each call goes through
 * one routine that picks program, uniforms, texture, culling, winding and vertex array, and hands
 * batches to the instanced path. What has been set is remembered in bound_, so a GL state change
 * made around that record leaves it wrong until the next list begins.
 */
#include "engine/render/draw_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace salon::engine {

DrawPass::DrawPass(VertexArrays arrays) : arrays_(arrays) {
  // What a mesh without that list reads (constant attributes are context state, not VAO).
  glVertexAttrib3f(attribute::kNormal, 0.0f, 1.0f, 0.0f);
  glVertexAttrib2f(attribute::kUv, 0.0f, 0.0f);
  glVertexAttrib4f(attribute::kColor, 1.0f, 1.0f, 1.0f, 1.0f);
  // A matrix attribute takes four consecutive slots, one per column; these constants form the
  // identity, which a plain draw reads as its instance matrix.
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttrib4f(attribute::kInstance + column, column == 0 ? 1.0f : 0.0f,
                     column == 1 ? 1.0f : 0.0f, column == 2 ? 1.0f : 0.0f,
                     column == 3 ? 1.0f : 0.0f);
  instance_buffer_ = make_buffer();
}

void DrawPass::draw(const DrawList& list, Surface surface) {
  draw_calls_ = 0;
  bound_ = Bound{};
  // The viewport holds fractions of the surface: (0.5, 0, 0.5, 1) on 800 x 600 becomes x 400, y 0,
  // width 400, height 600.
  const glm::vec4 area = list.viewport * glm::vec4(surface.size, surface.size);
  const glm::ivec4 rect(glm::round(area));
  // An area that rounds to nothing leaves before any GL state is touched; it also keeps the aspect
  // division below from dividing by zero.
  if (rect.z <= 0 || rect.w <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glm::ivec4 scissor = rect;
  if (surface.clip.z > 0 && surface.clip.w > 0) {
    // Intersects the two rectangles by their corners: an 800 x 600 view at the origin and a clip
    // of (700, 500, 200, 200) leave (700, 500, 100, 100). Only the scissor shrinks; viewport and
    // aspect stay those of the whole view.
    const glm::ivec2 lo = glm::max(glm::ivec2(rect), glm::ivec2(surface.clip));
    const glm::ivec2 hi =
        glm::min(glm::ivec2(rect) + glm::ivec2(rect.z, rect.w),
                 glm::ivec2(surface.clip) + glm::ivec2(surface.clip.z, surface.clip.w));
    // No overlap means no clear either, but the framebuffer and viewport are already set by now.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    scissor = glm::ivec4(lo, hi - lo);
  }
  glScissor(scissor.x, scissor.y, scissor.z, scissor.w);
  glEnable(GL_SCISSOR_TEST);  // clears stay inside the view's part of the target
  // The colour and depth masks govern glClear too, so both must be open before it.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  if (list.clear_mode != ClearMode::Nothing) {
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (list.clear_mode == ClearMode::ColorAndDepth) {
      bits |= GL_COLOR_BUFFER_BIT;
      // Opaque, so photos never come out see-through.
      glClearColor(list.clear_color.x, list.clear_color.y, list.clear_color.z, 1.0f);
    }
    glClearDepthf(1.0f);
    glClear(bits);
  }

  // Taken from the rounded rectangle, so the projection matches the pixels really covered.
  const float aspect = static_cast<float>(rect.z) / static_cast<float>(rect.w);
  const glm::mat4 view_projection = projection_matrix(list.projection, aspect) * list.view;
  // The view matrix's rows are the camera's axes in world space (it has no scale).
  const glm::mat3 camera_axes = glm::transpose(glm::mat3(list.view));

  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);

  // Opaque pass.
  glDisable(GL_BLEND);
  // The opaque pass tests depth whatever a call's own depth_test says; that field counts only for
  // blended calls.
  set_depth_test(true);
  glDepthMask(GL_TRUE);
  // Near to far, so what the nearer items hide fails the depth test before it is shaded.
  opaque_.clear();
  // The pointers lead into list.calls, so they mean nothing once the list changes; the vector is
  // emptied before its next use.
  for (const DrawCall& call : list.calls)
    if (!call.blended) opaque_.push_back(&call);
  // Stable, so calls at equal depth keep their list order from frame to frame; those with infinite
  // depth go last.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawCall* a, const DrawCall* b) {
    return a->near_depth < b->near_depth;
  });
  for (const DrawCall* call : opaque_) draw_call(list, *call, view_projection, camera_axes);

  // Blended pass, in submission order. Alpha adds as one, one-minus-source-alpha, so an
  // opaque target stays opaque.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still hidden by opaque ones but write no depth, so they cannot hide each
  // other.
  glDepthMask(GL_FALSE);
  for (const DrawCall& call : list.calls) {
    if (!call.blended) continue;
    set_depth_test(call.depth_test);
    draw_call(list, call, view_projection, camera_axes);
  }

  // Depth writes go back on because a closed mask would also block a later depth clear by other
  // code. Culling, winding, texture and depth test stay as the last call left them.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

void DrawPass::use_program(const ShaderProgram& program, const DrawList& list,
                           const glm::mat4& view_projection, const glm::mat3& camera_axes, bool lit,
                           bool billboard) {
  const GLuint id = program.program.get();
  if (bound_.program != id) {
    glUseProgram(id);
    bound_.program = id;
  }
  // The list's own values, once per program: a program keeps its uniforms between draws.
  auto& set = bound_.with_list_uniforms;
  // Must follow glUseProgram: the uniform calls below write to the current program. The search is
  // linear over the programs used by this list.
  if (std::find(set.begin(), set.end(), id) != set.end()) return;
  set.push_back(id);
  glUniformMatrix4fv(program.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
  if (lit) {
    glUniform3fv(program.to_light, 1, glm::value_ptr(list.to_light));
    glUniform3fv(program.light_color, 1, glm::value_ptr(list.light_color));
    glUniform3fv(program.ambient, 1, glm::value_ptr(list.ambient));
  }
  if (billboard) glUniformMatrix3fv(program.camera_axes, 1, GL_FALSE, glm::value_ptr(camera_axes));
}

void DrawPass::set_depth_test(bool on) {
  if (bound_.depth_test == (on ? 1 : 0)) return;
  if (on)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  bound_.depth_test = on ? 1 : 0;
}

GLuint DrawPass::vertex_array(const GpuMesh& gpu) {
  if (arrays_ == VertexArrays::FromCache) return gpu.vertex_array.get();
  // Keyed by the mesh's address, which a later mesh may reuse once this one is freed; another
  // reason to release these arrays before the list goes.
  GlVertexArray& array = own_arrays_[&gpu];
  if (!array) {
    array = make_vertex_array();
    glBindVertexArray(array.get());
    // The attribute setup is recorded in whichever vertex array is bound, so the bind above has to
    // come first.
    bind_mesh(gpu);
  }
  return array.get();
}

GLuint DrawPass::instanced_vertex_array(const GpuMesh& gpu) {
  GlVertexArray& array =
      arrays_ == VertexArrays::FromCache ? gpu.instanced_vertex_array : own_instanced_arrays_[&gpu];
  if (!array) {
    array = make_vertex_array();
    glBindVertexArray(array.get());
    bind_mesh(gpu);
    // The array records this pass's own instance buffer, so it is right only for draws by the pass
    // that built it.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_.get());
    // One column per slot: a stride of 64 bytes with offsets 0, 16, 32 and 48. The divisor moves
    // on once per instance rather than per vertex.
    for (GLuint column = 0; column < 4; ++column) {
      const GLuint slot = attribute::kInstance + column;
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<const void*>(sizeof(glm::vec4) * column));
      glVertexAttribDivisor(slot, 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  return array.get();
}

void DrawPass::draw_call(const DrawList& list, const DrawCall& call,
                         const glm::mat4& view_projection, const glm::mat3& camera_axes) {
  const GpuMesh& gpu = *call.mesh;
  const ShaderProgram& program = shaders_.get(call.variant);
  use_program(program, list, view_projection, camera_axes, call.variant.lit,
              call.variant.billboard);

  glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(call.model));
  glUniformMatrix3fv(program.normal_matrix, 1, GL_FALSE, glm::value_ptr(call.normal_matrix));
  glUniform4fv(program.color, 1, glm::value_ptr(call.color));
  glUniform4fv(program.ramp, 1, glm::value_ptr(call.ramp));
  // The bones are one contiguous run in the list. The check also keeps an unskinned call from
  // indexing a list that may hold no bones.
  if (call.bone_count > 0)
    glUniformMatrix4fv(program.bones, static_cast<GLsizei>(call.bone_count), GL_FALSE,
                       glm::value_ptr(list.bones[call.first_bone]));

  // Untextured programs sample nothing.
  const GLuint texture = call.texture ? call.texture->texture.get() : 0;
  // 0 is a valid value here (untextured), so a separate flag tells it from nothing having been
  // bound yet.
  if (!bound_.texture_known || bound_.texture != texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_.texture = texture;
    bound_.texture_known = true;
  }
  // The initial -1 equals neither 0 nor 1, so a list's first call always sets the state.
  if (bound_.cull != (call.cull ? 1 : 0)) {
    if (call.cull) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else {
      glDisable(GL_CULL_FACE);
    }
    bound_.cull = call.cull ? 1 : 0;
  }
  // Front faces wind clockwise on screen.
  if (bound_.front_ccw != (call.front_ccw ? 1 : 0)) {
    glFrontFace(call.front_ccw ? GL_CCW : GL_CW);
    bound_.front_ccw = call.front_ccw ? 1 : 0;
  }

  // A vertex array made just now is bound already, which the check below does not know.
  const GLuint array = call.instance_count > 0 ? instanced_vertex_array(gpu) : vertex_array(gpu);
  if (!bound_.vertex_array_known || bound_.vertex_array != array || arrays_ == VertexArrays::Own) {
    glBindVertexArray(array);
    bound_.vertex_array = array;
    bound_.vertex_array_known = true;
  }
  if (call.instance_count == 0) {
    // The null pointer is an offset into the index buffer that the bound vertex array holds.
    glDrawElements(GL_TRIANGLES, gpu.index_count, gpu.index_type, nullptr);
  } else {
    draw_instanced(call, gpu, list);
  }
  ++draw_calls_;
}

void DrawPass::draw_instanced(const DrawCall& call, const GpuMesh& gpu, const DrawList& list) {
  // Each matrix is 64 bytes, so 100 instances upload 6400. The list must hold first_instance +
  // instance_count matrices.
  const auto bytes = static_cast<GLsizeiptr>(call.instance_count * sizeof(glm::mat4));
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_.get());
  // Orphaned each draw, so the driver never waits for the previous batch; the vertex array
  // names the buffer, so it reads the new contents without being changed itself.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, &list.instances[call.first_instance]);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDrawElementsInstanced(GL_TRIANGLES, gpu.index_count, gpu.index_type, nullptr,
                          static_cast<GLsizei>(call.instance_count));
}

}  // namespace salon::engine
