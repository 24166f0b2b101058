#include "engine/render/gpu_cache.h"

#include <algorithm>
#include <vector>

#include "engine/render/shader_library.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

template <class T>
void upload_attribute(GlBuffer& buffer, GLuint slot, const std::vector<T>& data, GLint size,
                      GLenum type, bool normalized, GLenum usage) {
  if (data.empty()) {
    // The slot then reads the context's constant default (set once by the renderer).
    glDisableVertexAttribArray(slot);
    return;
  }
  if (!buffer) buffer = make_buffer();
  glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
               usage);
  glEnableVertexAttribArray(slot);
  if (type == GL_UNSIGNED_BYTE && !normalized)
    glVertexAttribIPointer(slot, size, type, 0, nullptr);
  else
    glVertexAttribPointer(slot, size, type, normalized ? GL_TRUE : GL_FALSE, 0, nullptr);
}

}  // namespace

const GpuMesh* GpuCache::mesh(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[key(mesh.handle_id())];
  if (gpu.version != mesh.version()) upload(mesh, gpu);
  return gpu.drawable ? &gpu : nullptr;
}

void GpuCache::upload(const Mesh& mesh, GpuMesh& gpu) {
  gpu.version = mesh.version();
  const std::string problem = mesh.validate();
  if (!problem.empty()) {
    if (gpu.drawable || gpu.uploads == 0) log::error("mesh not drawn: " + problem);
    gpu.drawable = false;
    gpu.uploads = std::max(gpu.uploads, 1);  // reported; stay quiet until it changes again
    return;
  }
  ++uploads_;
  // A mesh that changes after its first upload (a deformer) is likely to change again.
  const GLenum usage = gpu.uploads++ > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  if (!gpu.vertex_array) gpu.vertex_array = make_vertex_array();
  glBindVertexArray(gpu.vertex_array.get());
  upload_attribute(gpu.attributes[0], attribute::kPosition, mesh.positions(), 3, GL_FLOAT, false,
                   usage);
  upload_attribute(gpu.attributes[1], attribute::kNormal, mesh.normals(), 3, GL_FLOAT, false,
                   usage);
  upload_attribute(gpu.attributes[2], attribute::kUv, mesh.uvs(), 2, GL_FLOAT, false, usage);
  upload_attribute(gpu.attributes[3], attribute::kColor, mesh.colors(), 4, GL_FLOAT, false, usage);
  upload_attribute(gpu.attributes[4], attribute::kBoneIndices, mesh.bone_indices(), 4,
                   GL_UNSIGNED_BYTE, false, usage);
  upload_attribute(gpu.attributes[5], attribute::kBoneWeights, mesh.bone_weights(), 4, GL_FLOAT,
                   false, usage);

  if (!gpu.index_buffer) gpu.index_buffer = make_buffer();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer.get());
  const auto& indices = mesh.indices();
  if (mesh.index_format() == IndexFormat::UInt16) {
    const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2), narrow.data(),
                 usage);
    gpu.index_type = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), usage);
    gpu.index_type = GL_UNSIGNED_INT;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  gpu.index_count = static_cast<GLsizei>(indices.size());
  gpu.drawable = true;
}

GLuint GpuCache::texture(const Texture& texture) {
  if (texture.empty()) return 0;
  GpuTexture& gpu = textures_[key(texture.handle_id())];
  if (gpu.version != texture.version()) upload(texture, gpu);
  return gpu.texture.get();
}

void GpuCache::upload(const Texture& texture, GpuTexture& gpu) {
  ++uploads_;
  if (!gpu.texture) gpu.texture = make_texture();
  glBindTexture(GL_TEXTURE_2D, gpu.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const void* data = texture.pixels().data();
  if (gpu.width == texture.width() && gpu.height == texture.height()) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, data);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, data);
    gpu.width = texture.width();
    gpu.height = texture.height();
  }
  const GLint filter = texture.filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = texture.wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gpu.version = texture.version();
}

const Framebuffer* GpuCache::target(const RenderTarget& target) {
  auto [it, inserted] = targets_.try_emplace(key(target.handle_id()));
  if (inserted) {
    std::string error;
    it->second = Framebuffer::create(target.width(), target.height(), error);
    if (!it->second.valid()) log::error("render target not made: " + error);
  }
  return it->second.valid() ? &it->second : nullptr;
}

void GpuCache::sweep() {
  auto drop_dead = [](auto& map) {
    std::erase_if(map, [](const auto& entry) {
      const HandleId id{static_cast<std::uint32_t>(entry.first >> 32),
                        static_cast<std::uint32_t>(entry.first & 0xffffffffu)};
      return resolve(id) == nullptr;
    });
  };
  drop_dead(meshes_);
  drop_dead(textures_);
  drop_dead(targets_);
}

GpuCacheStats GpuCache::stats() const {
  return GpuCacheStats{static_cast<int>(meshes_.size()), static_cast<int>(textures_.size()),
                       static_cast<int>(targets_.size()), uploads_};
}

}  // namespace salon::engine
