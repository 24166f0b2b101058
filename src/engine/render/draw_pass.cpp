#include "engine/render/draw_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace salon::engine {

DrawPass::DrawPass(VertexArrays arrays) : arrays_(arrays) {
  // What a mesh without that list reads (constant attributes are context state, not VAO).
  glVertexAttrib3f(attribute::kNormal, 0.0f, 1.0f, 0.0f);
  glVertexAttrib2f(attribute::kUv, 0.0f, 0.0f);
  glVertexAttrib4f(attribute::kColor, 1.0f, 1.0f, 1.0f, 1.0f);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttrib4f(attribute::kInstance + column, column == 0 ? 1.0f : 0.0f,
                     column == 1 ? 1.0f : 0.0f, column == 2 ? 1.0f : 0.0f,
                     column == 3 ? 1.0f : 0.0f);
  instance_buffer_ = make_buffer();
}

void DrawPass::draw(const DrawList& list, Surface surface) {
  draw_calls_ = 0;
  const glm::vec4 area = list.viewport * glm::vec4(surface.size, surface.size);
  const glm::ivec4 rect(glm::round(area));
  if (rect.z <= 0 || rect.w <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  glEnable(GL_SCISSOR_TEST);  // clears stay inside the view's part of the target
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

  const float aspect = static_cast<float>(rect.z) / static_cast<float>(rect.w);
  const glm::mat4 view_projection = projection_matrix(list.projection, aspect) * list.view;
  // The view matrix's rows are the camera's axes in world space (it has no scale).
  const glm::mat3 camera_axes = glm::transpose(glm::mat3(list.view));

  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);

  // Opaque pass.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Near to far, so what the nearer items hide fails the depth test before it is shaded.
  opaque_.clear();
  for (const DrawCall& call : list.calls)
    if (!call.blended) opaque_.push_back(&call);
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawCall* a, const DrawCall* b) {
    return a->near_depth < b->near_depth;
  });
  for (const DrawCall* call : opaque_) draw_call(list, *call, view_projection, camera_axes);

  // Blended pass, in submission order. Alpha adds as one, one-minus-source-alpha, so an
  // opaque target stays opaque.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const DrawCall& call : list.calls) {
    if (!call.blended) continue;
    if (call.depth_test)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    draw_call(list, call, view_projection, camera_axes);
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

GLuint DrawPass::vertex_array(const GpuMesh& gpu) {
  if (arrays_ == VertexArrays::FromCache) return gpu.vertex_array.get();
  GlVertexArray& array = own_arrays_[&gpu];
  if (!array) {
    array = make_vertex_array();
    glBindVertexArray(array.get());
    bind_mesh(gpu);
  }
  return array.get();
}

void DrawPass::draw_call(const DrawList& list, const DrawCall& call,
                         const glm::mat4& view_projection, const glm::mat3& camera_axes) {
  const GpuMesh& gpu = *call.mesh;
  const ShaderProgram& program = shaders_.get(call.variant);
  glUseProgram(program.program.get());

  glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(call.model));
  glUniformMatrix4fv(program.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniformMatrix3fv(program.normal_matrix, 1, GL_FALSE, glm::value_ptr(call.normal_matrix));
  glUniform4fv(program.color, 1, glm::value_ptr(call.color));
  glUniform4fv(program.ramp, 1, glm::value_ptr(call.ramp));
  if (call.variant.lit) {
    glUniform3fv(program.to_light, 1, glm::value_ptr(list.to_light));
    glUniform3fv(program.light_color, 1, glm::value_ptr(list.light_color));
    glUniform3fv(program.ambient, 1, glm::value_ptr(list.ambient));
  }
  if (call.variant.billboard)
    glUniformMatrix3fv(program.camera_axes, 1, GL_FALSE, glm::value_ptr(camera_axes));
  if (call.bone_count > 0)
    glUniformMatrix4fv(program.bones, static_cast<GLsizei>(call.bone_count), GL_FALSE,
                       glm::value_ptr(list.bones[call.first_bone]));

  // Untextured programs sample nothing.
  glBindTexture(GL_TEXTURE_2D, call.texture ? call.texture->texture.get() : 0);
  if (call.cull) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  // Front faces wind clockwise on screen.
  glFrontFace(call.front_ccw ? GL_CCW : GL_CW);

  glBindVertexArray(vertex_array(gpu));
  if (call.instance_count == 0) {
    glDrawElements(GL_TRIANGLES, gpu.index_count, gpu.index_type, nullptr);
  } else {
    draw_instanced(call, gpu, list);
  }
  ++draw_calls_;
}

void DrawPass::draw_instanced(const DrawCall& call, const GpuMesh& gpu, const DrawList& list) {
  const auto bytes = static_cast<GLsizeiptr>(call.instance_count * sizeof(glm::mat4));
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_.get());
  // Orphaned each draw, so the driver never waits for the previous batch.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, &list.instances[call.first_instance]);
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint slot = attribute::kInstance + column;
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<const void*>(sizeof(glm::vec4) * column));
    glVertexAttribDivisor(slot, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, gpu.index_count, gpu.index_type, nullptr,
                          static_cast<GLsizei>(call.instance_count));
  // The mesh's other draws read the identity again.
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribDivisor(attribute::kInstance + column, 0);
    glDisableVertexAttribArray(attribute::kInstance + column);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace salon::engine
