#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/backend/gl_context.h"
#include "engine/core/frame_stats.h"
#include "engine/render/draw_pass.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/shader_library.h"
#include "platform/assert.h"
#include "platform/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#include <webgl/webgl2.h>  // glGetBufferSubData
#endif

namespace salon::engine {
namespace {

bool is_blended(ShaderKind kind) {
  return kind == ShaderKind::Transparent || kind == ShaderKind::UI;
}
bool is_lit(ShaderKind kind) {
  return kind == ShaderKind::ToonLit || kind == ShaderKind::Transparent;
}

// Keys of prepare_key(): eleven state bits under the material's kind.
constexpr int kWarmUpKindStride = 2048;
constexpr int kWarmUpKeys = 4 * kWarmUpKindStride;
// What a software GPU also builds code for: the pixel format drawn into. The framebuffers we
// make share one; the multisampled scene buffer and the window's have their own.
enum SurfaceFormat { kOwnFormat = 0, kMultisampledFormat = 1, kWindowFormat = 2 };

// The keys already drawn with, looked up for every item of every frame: a flag per key.
class StateKeys {
 public:
  // Whether the key is new (and now marked).
  bool insert(int key) {
    if (seen_[static_cast<std::size_t>(key)]) return false;
    seen_[static_cast<std::size_t>(key)] = true;
    return true;
  }
  [[nodiscard]] bool contains(int key) const { return seen_[static_cast<std::size_t>(key)]; }

 private:
  std::vector<bool> seen_ = std::vector<bool>(3 * kWarmUpKeys);  // one span per SurfaceFormat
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

bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Which program and drawing state an item needs: what prepare() and warm_up() tell apart.
// Culling is left out: a software GPU builds no code for it.
int prepare_key(const DrawItem& item) {
  const Material& m = *item.material;
  const std::shared_ptr<Texture>& texture = m.main_texture();
  const bool textured = texture && !texture->empty();
  return static_cast<int>(m.kind()) * kWarmUpKindStride + (item.bones.empty() ? 0 : 1) +
         (textured ? 2 : 0) + (m.get_float(material_property::kCutoff) > 0.0f ? 4 : 0) +
         (m.billboard() ? 8 : 0) + (item.instances.empty() ? 0 : 16) +
         (textured && texture->filter() == TextureFilter::Point ? 32 : 0) +
         (textured && texture->wrap() == TextureWrap::Repeat ? 64 : 0) +
         // A software GPU samples sides of a power of two with code of their own.
         (textured && !power_of_two(texture->width()) ? 128 : 0) +
         (textured && !power_of_two(texture->height()) ? 256 : 0) +
         // and reads each set of vertex arrays with code of its own.
         (item.mesh->uvs().empty() ? 0 : 512) + (item.mesh->colors().empty() ? 0 : 1024);
}

// What a key stands for, for the log: the kind and the state bits that are set.
std::string describe_key(int key, SurfaceFormat format) {
  static const char* const kKinds[] = {"toon-lit", "unlit", "ui", "transparent"};
  static const char* const kBits[] = {"skinned",    "textured", "cutoff", "billboard",
                                      "instanced",  "point",    "repeat", "odd-width",
                                      "odd-height", "uvs",      "colours"};
  std::string text = kKinds[(key / kWarmUpKindStride) % 4];
  for (int bit = 0; bit < 11; ++bit)
    if (key & (1 << bit)) text += std::string(" ") + kBits[bit];
  text += format == kWindowFormat         ? " into the window"
          : format == kMultisampledFormat ? " into the multisampled scene"
                                          : " into a framebuffer of ours";
  return text;
}

// The stand-ins warm_up() draws: quads of each vertex layout, a few texels, a material.
struct WarmUp {
  WarmUp() : texture(std::make_shared<Texture>(1, 1, glm::u8vec4(255))) {
    const std::vector<glm::vec3> corners = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const std::vector<std::uint32_t> both_ways = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    // Plain, skinned, coloured, and skinned and coloured.
    for (int i = 0; i < 4; ++i) {
      Mesh& mesh = meshes[i];
      mesh.set_positions(corners);
      mesh.set_uvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
      mesh.set_indices(both_ways);
      mesh.recalculate_normals();
      if (i & 1)
        mesh.set_bones(std::vector<glm::u8vec4>(4, glm::u8vec4(0)),
                       std::vector<glm::vec4>(4, glm::vec4(1, 0, 0, 0)));
      if (i & 2) mesh.set_colors(std::vector<glm::vec4>(4, glm::vec4(1.0f)));
    }
  }
  Mesh meshes[4];
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;
  int next = 0;
};

// Where the mesh's bounding sphere begins along the view, for drawing opaque items near to far:
// the depth test then spares the software GPU the shading of what they hide. A mesh around the
// camera (the room) and an instanced one go last.
float near_depth(const Mesh& mesh, const glm::mat3& linear, const DrawItem& item,
                 const glm::mat4& view) {
  if (!item.instances.empty()) return std::numeric_limits<float>::infinity();
  const Bounds bounds = mesh.bounds();
  const float stretch =
      std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  const float radius = 0.5f * glm::length(bounds.size()) * stretch;
  const glm::vec3 centre = glm::vec3(view * item.model * glm::vec4(bounds.center(), 1.0f));
  if (glm::length(centre) <= radius) return std::numeric_limits<float>::infinity();
  return -centre.z - radius;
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
  StateKeys prepared;            // program and state keys drawn with by prepare()
  int late_states = 0;           // keys first met by an ordinary draw after the warm-up
  bool warmed_up = false;        // warm_up() has drawn every key it covers
  std::unique_ptr<WarmUp> warm;  // while warm_up() has keys left
  bool reported_bones = false;

  // Sweeps the cache and counts the uploads the view needed.
  void resolve(const View& view, DrawList& into);
  void resolve_item(const DrawItem& item, DrawList& into);
  void draw(const DrawList& list, Surface surface);
  void draw_view(const View& view, Surface surface);
  int prepare(const View& view, Surface surface);
  [[nodiscard]] SurfaceFormat format(GLuint framebuffer) const {
    if (framebuffer == 0) return kWindowFormat;
    if (context.scene_samples() > 0 && framebuffer == context.scene_framebuffer())
      return kMultisampledFormat;
    return kOwnFormat;
  }
  // Programs are built apart for each format: their keys lie past the others.
  [[nodiscard]] int format_key(Surface surface) const {
    return format(surface.framebuffer) * kWarmUpKeys;
  }
  void read(Surface surface, Texture& into);
};

Renderer::Renderer(GlContext& context) : state_(std::make_unique<State>(context)) {
  check_gl("setting up the renderer");
}

Renderer::~Renderer() {
  state_->context.make_current();
  if (queue_end_) glDeleteSync(static_cast<GLsync>(queue_end_));
}

void Renderer::render(const View& view) {
  state_->draw_view(view,
                    Surface{state_->context.screen_framebuffer(), state_->context.screen_size()});
}

void Renderer::render_scene(const View& view) {
  GlContext& context = state_->context;
  state_->draw_view(view, Surface{context.scene_framebuffer(), context.scene_size()});
  context.resolve_scene();
  check_gl("resolving the scene");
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

void Renderer::adopt_texture(const Texture& texture, GlTexture drawn) {
  state_->cache.adopt(texture, std::move(drawn));
  check_gl("adopting a drawn texture");
}

bool Renderer::upload(const Texture& texture) {
  const int before = state_->cache.stats().uploads;
  (void)state_->cache.texture(texture);
  check_gl("uploading a texture");
  return state_->cache.stats().uploads != before;
}

bool Renderer::upload(const Mesh& mesh) {
  const int before = state_->cache.stats().uploads;
  (void)state_->cache.mesh(mesh);
  check_gl("uploading a mesh");
  return state_->cache.stats().uploads != before;
}

int Renderer::prepare(const View& view, const RenderTarget& target) {
  const Framebuffer* fb = state_->cache.target(target);
  if (!fb) return 0;  // reported by the cache
  return state_->prepare(view, Surface{fb->id(), {fb->width(), fb->height()}});
}

int Renderer::prepare_scene(const View& view, const RenderTarget& target) {
  GlContext& context = state_->context;
  if (state_->format(context.scene_framebuffer()) == kOwnFormat) return prepare(view, target);
  return state_->prepare(view, Surface{context.scene_framebuffer(), context.scene_size()});
}

int Renderer::prepare_screen(const View& view, const RenderTarget& target) {
  GlContext& context = state_->context;
  if (state_->format(context.screen_framebuffer()) == kOwnFormat) return prepare(view, target);
  return state_->prepare(view, Surface{context.screen_framebuffer(), context.screen_size()});
}

int Renderer::State::prepare(const View& view, Surface surface) {
  View fresh = view;
  fresh.items.clear();
  for (const DrawItem& item : view.items) {
    (void)cache.mesh(*item.mesh);
    const std::shared_ptr<Texture>& texture = item.material->main_texture();
    if (texture) (void)cache.texture(*texture);
    if (prepared.insert(prepare_key(item) + format_key(surface))) fresh.items.push_back(item);
  }
  if (!fresh.items.empty()) draw_view(fresh, surface);
  return static_cast<int>(fresh.items.size());
}

bool Renderer::warm_up(const RenderTarget& target, double budget_ms) {
  State& s = *state_;
  if (!s.warm) s.warm = std::make_unique<WarmUp>();
  WarmUp& w = *s.warm;
  const auto start = std::chrono::steady_clock::now();
  // A quad facing the camera, wound both ways, so culling keeps one of its sides.
  View view;
  view.clear = ClearMode::Nothing;
  view.projection.orthographic = true;
  view.projection.half_height = 1.0f;
  view.view = view_matrix(glm::vec3(0.0f, 0.0f, -2.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const glm::mat4 instances[2] = {glm::mat4(1.0f), glm::mat4(1.0f)};
  const glm::mat4 bones[1] = {glm::mat4(1.0f)};
  bool drew = false;
  for (; w.next < kWarmUpKeys; ++w.next) {
    const int key = w.next;
    const bool skinned = key & 1, textured = key & 2, cutoff = key & 4, billboard = key & 8,
               instanced = key & 16;
    const auto kind = static_cast<ShaderKind>(key / kWarmUpKindStride);
    // Only the states something draws with: no texture of ours is point-filtered or
    // repeated (one that is still gets its programs built when its scene loads), skinning is
    // never billboarded nor instanced, and the UI is flat.
    if (key & 96) continue;
    if (!textured && (key & 384)) continue;
    // Meshes with uvs, with colours or without, as the builders and the bakes make them;
    // the other layouts are built when a scene that has them loads.
    const bool coloured = key & 1024;
    if (!(key & 512)) continue;
    if (skinned && (billboard || instanced)) continue;
    if (kind == ShaderKind::UI && (skinned || billboard || instanced)) continue;
    // Where this kind is drawn on screen: the UI into the screen, the rest into the scene;
    // the target stands in for either where it has the same format.
    Surface surface{
        kind == ShaderKind::UI ? s.context.screen_framebuffer() : s.context.scene_framebuffer(),
        s.context.screen_size()};
    if (s.format(surface.framebuffer) == kOwnFormat) {
      const Framebuffer* fb = s.cache.target(target);
      if (!fb) return true;  // reported by the cache; nothing can be drawn
      surface = Surface{fb->id(), {fb->width(), fb->height()}};
    }
    if (s.prepared.contains(key + s.format_key(surface))) continue;
    const auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    if (drew && elapsed.count() >= budget_ms) return false;
    w.material = std::make_shared<Material>(kind, glm::vec4(1.0f));
    if (textured) {
      // One side of 2 or 3 texels each way: a power of two or not.
      const int width = key & 128 ? 3 : 2, height = key & 256 ? 3 : 2;
      if (w.texture->width() != width || w.texture->height() != height)
        w.texture = std::make_shared<Texture>(width, height, glm::u8vec4(255));
      w.material->set_main_texture(w.texture);
    }
    if (cutoff) w.material->set_float(material_property::kCutoff, 0.5f);
    w.material->set_billboard(billboard);
    DrawItem item;
    item.mesh = &w.meshes[(skinned ? 1 : 0) + (coloured ? 2 : 0)];
    item.material = w.material.get();
    if (skinned) item.bones = bones;
    if (instanced) item.instances = instances;
    view.items.assign(1, item);
    // A corner of a few pixels: the build is the point, and filling the whole scene buffer
    // with samples would cost a software GPU a frame's time per item.
    view.viewport =
        glm::vec4(0.0f, 0.0f, glm::min(glm::vec2(8.0f) / glm::vec2(surface.size), 1.0f));
    SALON_ASSERT(prepare_key(item) == key, "a warm-up item stands for the state it prepares");
    (void)s.prepared.insert(key + s.format_key(surface));
    s.draw_view(view, surface);
    drew = true;
  }
  s.warm.reset();
  s.warmed_up = true;
  return true;
}

void Renderer::State::draw_view(const View& view, Surface surface) {
  // The warm-up and a scene's preparation mark what they draw first; anything else met here
  // once the warm-up is over makes a software GPU build code in the middle of play (before
  // it, the splash is still up and waiting anyway).
  for (const DrawItem& item : view.items) {
    const int key = prepare_key(item);
    if (!prepared.insert(key + format_key(surface)) || !warmed_up) continue;
    ++late_states;
    log::info("renderer: a state built in play, not ahead: " +
              describe_key(key, format(surface.framebuffer)));
  }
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
  call.near_depth = near_depth(mesh, linear, item, into.view);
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

namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2 allows no wait at all (its longest timeout is 0): a stage not done yet is then
// finished by the call that needs its result, which waits as reading pixels does.
constexpr GLuint64 kSyncTimeout = 0;
#else
constexpr GLuint64 kSyncTimeout = GL_TIMEOUT_IGNORED;
#endif

bool signalled(void* fence) {
  GLint status = GL_UNSIGNALED;
  glGetSynciv(static_cast<GLsync>(fence), GL_SYNC_STATUS, 1, nullptr, &status);
  return status == GL_SIGNALED;
}

// Waits for the fence where the platform allows, then lets go of it; false when the GPU
// failed.
bool wait_and_delete(void*& fence) {
  const GLenum waited =
      glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, kSyncTimeout);
  glDeleteSync(static_cast<GLsync>(fence));
  fence = nullptr;
  return waited != GL_WAIT_FAILED;
}

void* fence_and_flush() {
  void* fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();  // the GPU starts now, not at the next frame's draws
  return fence;
}

// The framebuffer's image into a new pixel buffer, queued; the copy happens on the GPU's
// time (a software GPU does it here, which is why the draws are waited for first).
GlBuffer queue_copy(GLuint framebuffer, int width, int height) {
  GlBuffer buffer = make_buffer();
  glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer.get());
  glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
               GL_STREAM_READ);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return buffer;
}

// The pixel buffer's contents into `out`.
bool copy_out(const GlBuffer& buffer, std::span<std::uint8_t> out) {
  glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer.get());
  const auto size = static_cast<GLsizeiptr>(out.size());
  bool ok = true;
#ifdef __EMSCRIPTEN__
  glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, size, out.data());
#else
  const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT);
  ok = mapped != nullptr;
  if (ok) {
    std::memcpy(out.data(), mapped, out.size());
    ok = glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
  }
#endif
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return ok;
}

// Whether the GL calls so far have done what they were asked. In a browser asking for the
// errors waits for the GPU process to run every call queued so far, so only a lost context
// counts there.
bool gpu_still_fine() {
#ifdef __EMSCRIPTEN__
  return !emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context());
#else
  return glGetError() == GL_NO_ERROR;
#endif
}

}  // namespace

std::unique_ptr<PendingRead> Renderer::start_read(const RenderTarget& target) {
  const Framebuffer* fb = state_->cache.target(target);
  if (!fb) return nullptr;
  auto read = std::make_unique<PendingRead>();
  read->framebuffer_ = fb->id();
  read->width_ = fb->width();
  read->height_ = fb->height();
  // Only the fence goes in now: a software GPU would do a copy queued here at once, waiting
  // for the draws.
  read->fence_ = fence_and_flush();
  check_gl("queueing a read-back");
  return read;
}

bool Renderer::read_ready(PendingRead& read) {
  if (read.fence_ && !signalled(read.fence_)) return false;
  if (read.fence_) {
    glDeleteSync(static_cast<GLsync>(read.fence_));
    read.fence_ = nullptr;
  }
  if (read.pixels_) return true;  // the copy is done
  read.pixels_ = queue_copy(read.framebuffer_, read.width_, read.height_);
  read.fence_ = fence_and_flush();
  check_gl("queueing a read-back's copy");
  return false;
}

bool Renderer::finish_read(PendingRead& read, Texture& into) {
  bool ok = true;
  if (!read.pixels_) {
    if (read.fence_) ok = wait_and_delete(read.fence_);
    read.pixels_ = queue_copy(read.framebuffer_, read.width_, read.height_);
  }
  if (read.fence_) ok = wait_and_delete(read.fence_) && ok;
  into.resize(read.width_, read.height_);
  ok = copy_out(read.pixels_, into.edit_pixels()) && ok;
  read.pixels_.reset();
  return gpu_still_fine() && ok;
}

void Renderer::mark_queue_end() {
  if (queue_end_) glDeleteSync(static_cast<GLsync>(queue_end_));
  queue_end_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool Renderer::queue_end_passed() const { return !queue_end_ || signalled(queue_end_); }

RenderStats Renderer::stats() const {
  const GpuCacheStats cache = state_->cache.stats();
  return RenderStats{state_->draw_calls, cache.meshes,    cache.textures,
                     cache.targets,      state_->uploads, state_->texels_uploaded,
                     state_->late_states};
}

}  // namespace salon::engine
