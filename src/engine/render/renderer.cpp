#include "engine/render/renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/backend/gl_context.h"
#include "engine/render/draw_pass.h"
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
  explicit State(GlContext& c) : context(c), pass(DrawPass::VertexArrays::FromCache) {}

  GlContext& context;
  GpuCache cache;
  DrawPass pass;
  DrawList list;  // reused between draws
  int draw_calls = 0;
  int uploads = 0;
  long long texels_uploaded = 0;
  std::set<int> prepared;  // program and state keys drawn with by prepare()
  bool reported_bones = false;

  // Sweeps the cache and counts the uploads the view needed.
  void resolve(const View& view, DrawList& into);
  void resolve_item(const DrawItem& item, DrawList& into);
  void draw(const DrawList& list, Surface surface);
  void draw_view(const View& view, Surface surface);
  void read(Surface surface, Texture& into);
};

Renderer::Renderer(GlContext& context) : state_(std::make_unique<State>(context)) {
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

void Renderer::resolve(const View& view, DrawList& into) { state_->resolve(view, into); }

void Renderer::render(const DrawList& list, const RenderTarget& target) {
  const Framebuffer* fb = state_->cache.target(target);
  if (!fb) return;  // reported by the cache
  state_->draw(list, Surface{fb->id(), {fb->width(), fb->height()}});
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
  resolve(view, list);
  draw(list, surface);
  list.clear();  // the pass's copies are only held while drawing
}

void Renderer::State::draw(const DrawList& list, Surface surface) {
  pass.draw(list, surface);
  draw_calls = pass.draw_calls();
  check_gl("drawing a view");
}

void Renderer::State::resolve(const View& view, DrawList& into) {
  cache.sweep();
  cache.reset_upload_count();
  into.clear();
  into.view = view.view;
  into.projection = view.projection;
  into.clear_mode = view.clear;
  into.clear_color = view.clear_color;
  into.viewport = view.viewport;
  const float len = glm::length(view.lighting.direction);
  into.to_light = len > 0.0f ? -view.lighting.direction / len : glm::vec3(0, 1, 0);
  into.light_color = view.lighting.color;
  into.ambient = view.lighting.ambient;
  for (const DrawItem& item : view.items) {
    SALON_ASSERT(item.mesh && item.material,
                 "a draw item needs a mesh and a material; skip renderers without them");
    resolve_item(item, into);
  }
  uploads = cache.stats().uploads;
  texels_uploaded = cache.stats().texels_uploaded;
}

void Renderer::State::resolve_item(const DrawItem& item, DrawList& into) {
  const Mesh& mesh = *item.mesh;
  const Material& material = *item.material;
  std::shared_ptr<const GpuMesh> gpu = cache.mesh(mesh);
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

  DrawCall& call = into.calls.emplace_back();
  call.mesh = std::move(gpu);
  const ShaderKind kind = material.kind();
  if (material.main_texture()) call.texture = cache.texture(*material.main_texture());
  const float cutoff = material.get_float(material_property::kCutoff);
  call.variant = ShaderVariant{is_lit(kind), skinned, call.texture != nullptr, cutoff > 0.0f,
                               material.billboard()};
  call.blended = is_blended(kind);
  call.depth_test = kind != ShaderKind::UI;
  call.color = material.color();
  // smoothstep needs distinct edges, so the soft edge never closes completely.
  const float smooth = std::max(material.get_float(material_property::kRampSmooth), 1e-4f);
  call.ramp = glm::vec4(material.get_float(material_property::kRampThreshold), smooth, cutoff,
                        is_blended(kind) ? 0.0f : 1.0f);
  call.model = item.model;
  const glm::mat3 linear(item.model);
  call.normal_matrix = glm::transpose(glm::inverse(linear));
  // A billboard always shows its front, whatever the model matrix; a mirroring model matrix
  // turns the front faces around.
  call.cull = !(kind == ShaderKind::UI || material.double_sided() || material.billboard());
  call.front_ccw = !material.billboard() && glm::determinant(linear) < 0.0f;
  if (skinned) {
    call.first_bone = static_cast<std::uint32_t>(into.bones.size());
    call.bone_count = static_cast<std::uint32_t>(bone_count);
    into.bones.insert(into.bones.end(), item.bones.begin(), item.bones.end());
  }
  if (!item.instances.empty()) {
    call.first_instance = static_cast<std::uint32_t>(into.instances.size());
    call.instance_count = static_cast<std::uint32_t>(item.instances.size());
    into.instances.insert(into.instances.end(), item.instances.begin(), item.instances.end());
  }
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
    // WebGL 2 allows no wait at all (its longest timeout is 0); there the read below still
    // waits for the frame, as a read of pixels does.
#ifdef __EMSCRIPTEN__
    constexpr GLuint64 kTimeout = 0;
#else
    constexpr GLuint64 kTimeout = GL_TIMEOUT_IGNORED;
#endif
    const GLenum waited =
        glClientWaitSync(static_cast<GLsync>(read.fence_), GL_SYNC_FLUSH_COMMANDS_BIT, kTimeout);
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
  return RenderStats{state_->draw_calls, cache.meshes,    cache.textures,
                     cache.targets,      state_->uploads, state_->texels_uploaded};
}

}  // namespace salon::engine
