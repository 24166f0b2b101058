/*
 * Keeps GL copies of meshes, textures and render targets in step with their CPU assets. A lookup
 * finds the entry by handle key, compares versions and uploads only on a difference; writable()
 * first swaps in a fresh entry if someone else still holds the old one. A mesh upload fills the
 * buffers and then records them in a vertex array through bind_mesh(), while a texture upload
 * sends just the changed rectangle when it can. GL calls act on the current context, so one must
 * be current for everything here but sweep's handle checks and the counters.
 */
#include "engine/render/gpu_cache.h"

#include <algorithm>
#include <vector>

#include "engine/core/frame_stats.h"
#include "engine/render/shader_library.h"
#include "platform/log.h"

namespace salon::engine {
namespace {

struct AttributeFormat {
  GLuint slot;
  GLint size;
  GLenum type;
  bool integer;
};
// The order is shared: entry i describes attributes[i] and has_attribute[i] in GpuMesh, and
// upload() fills them by the same numbers. Reordering one side alone would feed, say, normals into
// the colour slot.
constexpr AttributeFormat kFormats[kMeshAttributes] = {
    {attribute::kPosition, 3, GL_FLOAT, false},
    {attribute::kNormal, 3, GL_FLOAT, false},
    {attribute::kUv, 2, GL_FLOAT, false},
    {attribute::kColor, 4, GL_FLOAT, false},
    {attribute::kBoneIndices, 4, GL_UNSIGNED_BYTE, true},
    {attribute::kBoneWeights, 4, GL_FLOAT, false},
};

template <class T>
void upload_attribute(GlBuffer& buffer, bool& present, const std::vector<T>& data, GLenum usage) {
  // An emptied list keeps its old buffer but clears the flag, so bind_mesh() turns the slot off
  // and the stale data is not read.
  present = !data.empty();
  if (!present) return;
  if (!buffer) buffer = make_buffer();
  glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
  // Respecifies the whole store, so the list may have grown or shrunk since the last upload.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
               usage);
}

// A changed entry that something still holds gets a fresh one; the holder keeps the old.
template <class Entry>
Entry& writable(std::shared_ptr<Entry>& slot) {
  if (!slot) {
    slot = std::make_shared<Entry>();
  } else if (slot.use_count() > 1) {
    auto fresh = std::make_shared<Entry>();
    // Only meshes have this count. Carrying it over keeps a mesh that changes while held on
    // GL_DYNAMIC_DRAW, where a count of 0 would make it look new.
    if constexpr (requires { fresh->uploads; }) fresh->uploads = slot->uploads;
    slot = std::move(fresh);
  }
  return *slot;
}

// The bound texture samples as `texture` asks.
void set_sampling(const Texture& texture) {
  const GLint filter = texture.filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = texture.wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // Only level 0 is ever uploaded here, so the filter must be one without mipmaps; GL's default
  // minifying filter would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

void bind_mesh(const GpuMesh& gpu) {
  for (int i = 0; i < kMeshAttributes; ++i) {
    const AttributeFormat& f = kFormats[i];
    if (!gpu.has_attribute[i]) {
      // The slot then reads the context's constant default (set once by each draw pass).
      glDisableVertexAttribArray(f.slot);
      continue;
    }
    // The pointer call below captures whichever buffer is bound here, so this bind has to come
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.attributes[i].get());
    glEnableVertexAttribArray(f.slot);
    if (f.integer)
      glVertexAttribIPointer(f.slot, f.size, f.type, 0, nullptr);
    else
      glVertexAttribPointer(f.slot, f.size, f.type, GL_FALSE, 0, nullptr);
  }
  // Unlike GL_ARRAY_BUFFER, this binding is stored in the vertex array. It must stay bound on
  // return, while the array buffer can be unbound without losing the pointers.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer.get());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

std::shared_ptr<const GpuMesh> GpuCache::mesh(const Mesh& mesh) {
  std::shared_ptr<GpuMesh>& slot = meshes_[key(mesh.handle_id())];
  if (!slot || slot->version != mesh.version()) upload(mesh, writable(slot));
  // The entry of a bad mesh stays in the map with its version, so later draws return null without
  // validating it again.
  if (!slot->drawable) return nullptr;
  return slot;
}

void GpuCache::upload(const Mesh& mesh, GpuMesh& gpu) {
  // Set before validation, so that a failure also counts as seen for this version.
  gpu.version = mesh.version();
  const std::string problem = mesh.validate();
  if (!problem.empty()) {
    // Reports on a first upload or when a drawable entry turns bad; further bad versions of the
    // same entry stay quiet.
    if (gpu.drawable || gpu.uploads == 0) log::error("mesh not drawn: " + problem);
    gpu.drawable = false;
    gpu.uploads = std::max(gpu.uploads, 1);  // reported; stay quiet until it changes again
    return;
  }
  ++uploads_;
  // A mesh that changes after its first upload (a deformer) is likely to change again.
  const GLenum usage = gpu.uploads++ > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  upload_attribute(gpu.attributes[0], gpu.has_attribute[0], mesh.positions(), usage);
  upload_attribute(gpu.attributes[1], gpu.has_attribute[1], mesh.normals(), usage);
  upload_attribute(gpu.attributes[2], gpu.has_attribute[2], mesh.uvs(), usage);
  upload_attribute(gpu.attributes[3], gpu.has_attribute[3], mesh.colors(), usage);
  upload_attribute(gpu.attributes[4], gpu.has_attribute[4], mesh.bone_indices(), usage);
  upload_attribute(gpu.attributes[5], gpu.has_attribute[5], mesh.bone_weights(), usage);

  if (!gpu.index_buffer) gpu.index_buffer = make_buffer();
  // The element binding belongs to the bound vertex array, so none is bound while filling it.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer.get());
  const auto& indices = mesh.indices();
  if (mesh.index_format() == IndexFormat::UInt16) {
    // Narrowing loses nothing: this format means at most 65536 vertices, and validate() has
    // already refused indices past the last one, so the largest is 65535.
    const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2), narrow.data(),
                 usage);
    gpu.index_type = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), usage);
    gpu.index_type = GL_UNSIGNED_INT;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  if (!gpu.vertex_array) gpu.vertex_array = make_vertex_array();
  glBindVertexArray(gpu.vertex_array.get());
  bind_mesh(gpu);
  gpu.instanced_vertex_array.reset();  // made again for the arrays as they are now
  glBindVertexArray(0);
  gpu.index_count = static_cast<GLsizei>(indices.size());
  gpu.drawable = true;
}

std::shared_ptr<const GpuTexture> GpuCache::texture(const Texture& texture) {
  if (texture.empty()) return nullptr;
  std::shared_ptr<GpuTexture>& slot = textures_[key(texture.handle_id())];
  if (!slot || slot->version != texture.version()) upload(texture, writable(slot));
  return slot;
}

void GpuCache::upload(const Texture& texture, GpuTexture& gpu) {
  const FramePartTimer timed("texture uploads");
  ++uploads_;
  const bool same_size =
      gpu.texture && gpu.width == texture.width() && gpu.height == texture.height();
  // Painted since our copy, and only inside a rectangle: send that part alone. (An entry a
  // held list still reads was replaced by a fresh one before this, so that copy is new.)
  if (const auto changed = same_size ? texture.changed_since(gpu.version) : std::nullopt) {
    // An empty rectangle means no pixels to send, yet the version below still moves on, or the
    // same question would return at the next lookup.
    if (!changed->empty()) {
      glBindTexture(GL_TEXTURE_2D, gpu.texture.get());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      // The source pointer is the start of the full image, so GL needs its row length and the
      // offset. For a 1024 wide texture changed in x 100 to 300, y 50 to 60, it skips 50 rows and
      // 100 pixels, then reads 200 × 10 texels.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width());
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, changed->x0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, changed->y0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, changed->x0, changed->y0, changed->x1 - changed->x0,
                      changed->y1 - changed->y0, GL_RGBA, GL_UNSIGNED_BYTE,
                      texture.pixels().data());
      // Unpack settings belong to the context, not the texture; left set, they would skew the next
      // full upload.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      texels_uploaded_ += changed->area();
    }
    gpu.version = texture.version();
    return;
  }
  // A new size gets a new texture: an adopted one has storage of a fixed size.
  if (!gpu.texture || !same_size) gpu.texture = make_texture();
  glBindTexture(GL_TEXTURE_2D, gpu.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const void* data = texture.pixels().data();
  texels_uploaded_ += static_cast<long long>(texture.width()) * texture.height();
  // Storage of the right size is overwritten in place, which also works for fixed-size storage;
  // glTexImage2D is left to newly made textures.
  if (same_size) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, data);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, data);
    gpu.width = texture.width();
    gpu.height = texture.height();
  }
  set_sampling(texture);
  gpu.version = texture.version();
}

void GpuCache::adopt(const Texture& texture, GlTexture drawn) {
  if (!drawn || texture.empty()) return;
  auto gpu = std::make_shared<GpuTexture>();
  gpu->texture = std::move(drawn);
  gpu->width = texture.width();
  gpu->height = texture.height();
  // Taking the current version makes the next texture() call find this copy up to date, so it does
  // not overwrite the drawn pixels with an upload.
  gpu->version = texture.version();
  glBindTexture(GL_TEXTURE_2D, gpu->texture.get());
  set_sampling(texture);
  glBindTexture(GL_TEXTURE_2D, 0);
  textures_[key(texture.handle_id())] = std::move(gpu);
}

const Framebuffer* GpuCache::target(const RenderTarget& target) {
  // A refused framebuffer stays in the map as an invalid entry, so creation is tried and logged
  // once per target. Pointers to map values survive rehashing, so a returned one holds until
  // sweep() erases its entry.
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
      // Undoes key(): index 3 with generation 2 is stored as 0x300000002 and splits back into
      // those halves.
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
                       static_cast<int>(targets_.size()), uploads_, texels_uploaded_};
}

}  // namespace salon::engine
