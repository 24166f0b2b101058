#include "engine/render/renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <string>

#include "engine/backend/gl_context.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/shader_library.h"
#include "platform/assert.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

bool is_blended(ShaderKind kind) {
  return kind == ShaderKind::Transparent || kind == ShaderKind::UI;
}
bool is_lit(ShaderKind kind) {
  return kind == ShaderKind::ToonLit || kind == ShaderKind::Transparent;
}

struct Surface {
  GLuint framebuffer = 0;
  glm::ivec2 size{0};
};

void check_gl(const char* where) {
#ifndef NDEBUG
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    char text[96];
    std::snprintf(text, sizeof text, "GL error 0x%04x %s", static_cast<unsigned>(e), where);
    log::error(text);
  }
#else
  (void)where;
#endif
}

}  // namespace

struct Renderer::State {
  explicit State(GlContext& c) : context(c) {}

  GlContext& context;
  ShaderLibrary shaders;
  GpuCache cache;
  GlTexture white;
  GlBuffer instance_buffer;  // the instance matrices of the current instanced draw
  int draw_calls = 0;
  int uploads = 0;
  std::set<int> prepared;  // program and state keys drawn with by prepare()
  bool reported_bones = false;

  void draw_view(const View& view, Surface surface);
  void draw_item(const DrawItem& item, const glm::mat4& view_projection,
                 const glm::mat3& camera_axes, const Lighting& light);
  void draw_instanced(const GpuMesh& gpu, std::span<const glm::mat4> instances);
  void read(Surface surface, Texture& into);
};

Renderer::Renderer(GlContext& context) : state_(std::make_unique<State>(context)) {
  // Untextured materials sample plain white.
  state_->white = make_texture();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, state_->white.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  // What a mesh without that list reads (constant attributes are context state, not VAO).
  glVertexAttrib3f(attribute::kNormal, 0.0f, 1.0f, 0.0f);
  glVertexAttrib2f(attribute::kUv, 0.0f, 0.0f);
  glVertexAttrib4f(attribute::kColor, 1.0f, 1.0f, 1.0f, 1.0f);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttrib4f(attribute::kInstance + column, column == 0 ? 1.0f : 0.0f,
                     column == 1 ? 1.0f : 0.0f, column == 2 ? 1.0f : 0.0f,
                     column == 3 ? 1.0f : 0.0f);
  state_->instance_buffer = make_buffer();
  check_gl("setting up the renderer");
}

Renderer::~Renderer() { state_->context.make_current(); }

void Renderer::render(const View& view) {
  state_->draw_view(view,
                    Surface{state_->context.screen_framebuffer(), state_->context.screen_size()});
}

void Renderer::render(const View& view, const RenderTarget& target) {
  const Framebuffer* fb = state_->cache.target(target);
  if (!fb) return;  // reported by the cache
  state_->draw_view(view, Surface{fb->id(), {fb->width(), fb->height()}});
}

void Renderer::render_to_window(const View& view) {
  state_->draw_view(view, Surface{0, state_->context.drawable_size()});
}

void Renderer::prepare(const View& view, const RenderTarget& target) {
  View fresh = view;
  fresh.items.clear();
  for (const DrawItem& item : view.items) {
    (void)state_->cache.mesh(*item.mesh);
    const std::shared_ptr<Texture>& texture = item.material->main_texture();
    if (texture) (void)state_->cache.texture(*texture);
    const Material& m = *item.material;
    const int key = static_cast<int>(m.kind()) * 32 + (item.bones.empty() ? 0 : 1) +
                    (texture && !texture->empty() ? 2 : 0) +
                    (m.get_float(material_property::kCutoff) > 0.0f ? 4 : 0) +
                    (m.billboard() ? 8 : 0) + (m.double_sided() ? 16 : 0);
    if (state_->prepared.insert(key).second) fresh.items.push_back(item);
  }
  if (!fresh.items.empty()) render(fresh, target);
}

void Renderer::State::draw_view(const View& view, Surface surface) {
  cache.sweep();
  cache.reset_upload_count();
  draw_calls = 0;

  const glm::vec4 area = view.viewport * glm::vec4(surface.size, surface.size);
  const glm::ivec4 rect(glm::round(area));
  if (rect.z <= 0 || rect.w <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  glEnable(GL_SCISSOR_TEST);  // clears stay inside the view's part of the target
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  if (view.clear != ClearMode::Nothing) {
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (view.clear == ClearMode::ColorAndDepth) {
      bits |= GL_COLOR_BUFFER_BIT;
      // Opaque, so photos never come out see-through.
      glClearColor(view.clear_color.x, view.clear_color.y, view.clear_color.z, 1.0f);
    }
    glClearDepthf(1.0f);
    glClear(bits);
  }

  const float aspect = static_cast<float>(rect.z) / static_cast<float>(rect.w);
  const glm::mat4 view_projection = projection_matrix(view.projection, aspect) * view.view;
  // The view matrix's rows are the camera's axes in world space (it has no scale).
  const glm::mat3 camera_axes = glm::transpose(glm::mat3(view.view));

  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);

  // Opaque pass.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  for (const DrawItem& item : view.items) {
    SALON_ASSERT(item.mesh && item.material,
                 "a draw item needs a mesh and a material; skip renderers without them");
    if (!is_blended(item.material->kind()))
      draw_item(item, view_projection, camera_axes, view.lighting);
  }

  // Blended pass, in submission order. Alpha adds as one, one-minus-source-alpha, so an
  // opaque target stays opaque.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : view.items) {
    const ShaderKind kind = item.material->kind();
    if (!is_blended(kind)) continue;
    if (kind == ShaderKind::UI)
      glDisable(GL_DEPTH_TEST);
    else
      glEnable(GL_DEPTH_TEST);
    draw_item(item, view_projection, camera_axes, view.lighting);
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  uploads = cache.stats().uploads;
  check_gl("drawing a view");
}

void Renderer::State::draw_item(const DrawItem& item, const glm::mat4& view_projection,
                                const glm::mat3& camera_axes, const Lighting& light) {
  const Mesh& mesh = *item.mesh;
  const Material& material = *item.material;
  const GpuMesh* gpu = cache.mesh(mesh);
  if (!gpu || gpu->index_count == 0) return;

  const int bone_count = static_cast<int>(item.bones.size());
  bool skinned = mesh.skinned() && bone_count > 0;
  if (skinned && (bone_count < mesh.bone_count() || bone_count > kMaxBones)) {
    // Drawn in its bind pose rather than with garbage bones.
    if (!reported_bones)
      log::error("skinned mesh drawn unposed: it needs " + std::to_string(mesh.bone_count()) +
                 " bones (at most " + std::to_string(kMaxBones) + "), got " +
                 std::to_string(bone_count));
    reported_bones = true;
    skinned = false;
  }

  const ShaderKind kind = material.kind();
  const bool lit = is_lit(kind);
  GLuint texture = material.main_texture() ? cache.texture(*material.main_texture()) : 0;
  const float cutoff = material.get_float(material_property::kCutoff);
  const ShaderProgram& program =
      shaders.get(ShaderVariant{lit, skinned, texture != 0, cutoff > 0.0f, material.billboard()});
  glUseProgram(program.program.get());

  const glm::mat3 linear(item.model);
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(linear));
  glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix4fv(program.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniformMatrix3fv(program.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
  glUniform4fv(program.color, 1, glm::value_ptr(material.color()));
  // smoothstep needs distinct edges, so the soft edge never closes completely.
  const float smooth = std::max(material.get_float(material_property::kRampSmooth), 1e-4f);
  glUniform4f(program.ramp, material.get_float(material_property::kRampThreshold), smooth, cutoff,
              is_blended(kind) ? 0.0f : 1.0f);
  if (lit) {
    const float len = glm::length(light.direction);
    const glm::vec3 to_light = len > 0.0f ? -light.direction / len : glm::vec3(0, 1, 0);
    glUniform3fv(program.to_light, 1, glm::value_ptr(to_light));
    glUniform3fv(program.light_color, 1, glm::value_ptr(light.color));
    glUniform3fv(program.ambient, 1, glm::value_ptr(light.ambient));
  }
  if (material.billboard())
    glUniformMatrix3fv(program.camera_axes, 1, GL_FALSE, glm::value_ptr(camera_axes));
  if (skinned)
    glUniformMatrix4fv(program.bones, bone_count, GL_FALSE, glm::value_ptr(item.bones[0]));

  glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : white.get());

  // Front faces wind clockwise on screen; a mirroring model matrix turns them around. A
  // billboard always shows its front, whatever the model matrix.
  if (kind == ShaderKind::UI || material.double_sided() || material.billboard()) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
  glFrontFace(!material.billboard() && glm::determinant(linear) < 0.0f ? GL_CCW : GL_CW);

  glBindVertexArray(gpu->vertex_array.get());
  if (item.instances.empty()) {
    glDrawElements(GL_TRIANGLES, gpu->index_count, gpu->index_type, nullptr);
  } else {
    draw_instanced(*gpu, item.instances);
  }
  ++draw_calls;
}

void Renderer::State::draw_instanced(const GpuMesh& gpu, std::span<const glm::mat4> instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
  // Orphaned each draw, so the driver never waits for the previous batch.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size_bytes()),
                  instances.data());
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint slot = attribute::kInstance + column;
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<const void*>(sizeof(glm::vec4) * column));
    glVertexAttribDivisor(slot, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, gpu.index_count, gpu.index_type, nullptr,
                          static_cast<GLsizei>(instances.size()));
  // The mesh's other draws read the identity again.
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribDivisor(attribute::kInstance + column, 0);
    glDisableVertexAttribArray(attribute::kInstance + column);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

std::shared_ptr<Texture> Renderer::read_pixels(const RenderTarget& target) {
  auto texture = std::make_shared<Texture>();
  read_pixels(target, *texture);
  return texture;
}

void Renderer::read_pixels(const RenderTarget& target, Texture& into) {
  const Framebuffer* fb = state_->cache.target(target);
  if (!fb) {
    into.resize(target.width(), target.height());
    return;
  }
  state_->read(Surface{fb->id(), {fb->width(), fb->height()}}, into);
}

void Renderer::copy_screen(const RenderTarget& target) {
  const Framebuffer* fb = state_->cache.target(target);
  if (!fb) return;  // reported by the cache; the read that follows fails
  const glm::ivec2 size = state_->context.screen_size();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, state_->context.screen_framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb->id());
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  check_gl("copying the screen");
}

std::shared_ptr<Texture> Renderer::read_screen() {
  auto texture = std::make_shared<Texture>();
  read_screen(*texture);
  return texture;
}

void Renderer::read_screen(Texture& into) {
  state_->read(Surface{state_->context.screen_framebuffer(), state_->context.screen_size()}, into);
}

void Renderer::State::read(Surface surface, Texture& into) {
  into.resize(surface.size.x, surface.size.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, surface.size.x, surface.size.y, GL_RGBA, GL_UNSIGNED_BYTE,
               into.edit_pixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  check_gl("reading pixels back");
}

PendingRead::~PendingRead() {
  if (fence_) glDeleteSync(static_cast<GLsync>(fence_));
}

std::unique_ptr<PendingRead> Renderer::start_read(const RenderTarget& target) {
  const Framebuffer* fb = state_->cache.target(target);
  if (!fb) return nullptr;
  auto read = std::make_unique<PendingRead>();
  read->framebuffer_ = fb->id();
  read->width_ = fb->width();
  read->height_ = fb->height();
  // A copy into a pixel buffer queued here would wait for the draws on a software GPU, so
  // only the fence goes in now; the copy follows once the fence has passed.
  read->fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();  // the GPU starts now, not at the next frame's draws
  check_gl("queueing a read-back");
  return read;
}

bool Renderer::read_ready(const PendingRead& read) const {
  if (!read.fence_) return true;
  GLint status = GL_UNSIGNALED;
  glGetSynciv(static_cast<GLsync>(read.fence_), GL_SYNC_STATUS, 1, nullptr, &status);
  return status == GL_SIGNALED;
}

bool Renderer::finish_read(PendingRead& read, Texture& into) {
  if (read.fence_) {
    const GLenum waited = glClientWaitSync(static_cast<GLsync>(read.fence_),
                                           GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(static_cast<GLsync>(read.fence_));
    read.fence_ = nullptr;
    if (waited == GL_WAIT_FAILED) return false;
  }
  into.resize(read.width_, read.height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read.framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, read.width_, read.height_, GL_RGBA, GL_UNSIGNED_BYTE,
               into.edit_pixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const bool ok = glGetError() == GL_NO_ERROR;
  return ok;
}

RenderStats Renderer::stats() const {
  const GpuCacheStats cache = state_->cache.stats();
  return RenderStats{state_->draw_calls, cache.meshes, cache.textures, cache.targets,
                     state_->uploads};
}

}  // namespace salon::engine
